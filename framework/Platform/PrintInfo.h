#pragma once
// The page setup of a board and the print-panel choices kept with it, standing for the platform's
// print info. A plain value: a printer or PDF job turns it into Qt's page layout only when it
// prints. Lengths are in points (1/72 inch); the paper size is the paper as it lies, so a
// landscape Letter page is 792 x 612.
//
// Setters take what they are given; readers of outside data (the document's "PrintSettings"
// element, archives) check values with isUsablePaperSize() and std::isfinite before setting them,
// so nothing unusable reaches pagination.
#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

namespace tdr {

class KeyedArchiver;
class KeyedUnarchiver;

class PrintInfo {
public:
    // The platform's numbering.
    enum class Orientation { portrait = 0, landscape = 1 };
    enum class PaginationMode { automatic = 0, fit = 1, clip = 2 };

    // Print-panel choices. Each is absent until something sets it: the document keeps only the
    // ones a print panel (or a stored document) actually gave.
    struct Attributes {
        std::optional<bool> mustCollate;
        std::optional<bool> reversePageOrder;
        std::optional<bool> headerAndFooter;
        std::optional<qint64> pagesAcross;
        std::optional<qint64> pagesDown;

        friend bool operator==(const Attributes&, const Attributes&) = default;
    };

    // The settings of a new print info: US Letter (612 x 792) named "Letter", portrait, margins
    // 72 left and right and 90 top and bottom, clipped horizontally and paginated automatically
    // down, scale 1, centred both ways, no print-panel choices. Fixed rather than taken from the
    // desktop's printer or locale, so a new board is the same everywhere (a new board's data store
    // puts its page margin on every side).
    PrintInfo() = default;

    // The process-wide print info that new print jobs and reading start from. A copy; change it
    // through setShared. Safe from any thread.
    static PrintInfo shared();
    static void setShared(const PrintInfo& printInfo);

    // True when both sides are finite and greater than zero: a paper size pagination can divide by.
    static bool isUsablePaperSize(const QSizeF& size);
    // True when finite and not below zero: a margin a page can have.
    static bool isUsableMargin(double margin);

    QSizeF paperSize() const { return m_paperSize; }
    void setPaperSize(const QSizeF& size) { m_paperSize = size; }

    double leftMargin() const { return m_leftMargin; }
    void setLeftMargin(double margin) { m_leftMargin = margin; }
    double rightMargin() const { return m_rightMargin; }
    void setRightMargin(double margin) { m_rightMargin = margin; }
    double topMargin() const { return m_topMargin; }
    void setTopMargin(double margin) { m_topMargin = margin; }
    double bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(double margin) { m_bottomMargin = margin; }

    // The paper's name as a print panel gives it ("Letter", "A4"); none when the paper has none.
    const std::optional<QString>& paperName() const { return m_paperName; }
    void setPaperName(std::optional<QString> name) { m_paperName = std::move(name); }

    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation orientation) { m_orientation = orientation; }

    PaginationMode horizontalPagination() const { return m_horizontalPagination; }
    void setHorizontalPagination(PaginationMode mode) { m_horizontalPagination = mode; }
    PaginationMode verticalPagination() const { return m_verticalPagination; }
    void setVerticalPagination(PaginationMode mode) { m_verticalPagination = mode; }

    double scalingFactor() const { return m_scalingFactor; }
    void setScalingFactor(double factor) { m_scalingFactor = factor; }

    bool isHorizontallyCentered() const { return m_horizontallyCentered; }
    void setHorizontallyCentered(bool centered) { m_horizontallyCentered = centered; }
    bool isVerticallyCentered() const { return m_verticallyCentered; }
    void setVerticallyCentered(bool centered) { m_verticallyCentered = centered; }

    const Attributes& attributes() const { return m_attributes; }
    void setAttributes(const Attributes& attributes) { m_attributes = attributes; }

    // Keyed archive, class "PrintInfo": "paperWidth", "paperHeight", "leftMargin", "rightMargin",
    // "topMargin", "bottomMargin", "paperName" (absent for none), "orientation",
    // "horizontalPagination", "verticalPagination" (raw values), "scalingFactor",
    // "horizontallyCentered", "verticallyCentered", and each print-panel choice that is present:
    // "mustCollate", "reversePageOrder", "headerAndFooter", "pagesAcross", "pagesDown".
    // Decoding refuses a missing field, a number that is not finite, a paper size that is not
    // usable and an orientation or pagination mode outside the numbering.
    static QString archiveClassName();
    void encode(KeyedArchiver& archiver) const;
    static std::optional<PrintInfo> decode(const KeyedUnarchiver& coder);

    // Same settings (paper sizes compare as QSizeF does, to a relative 1e-12).
    friend bool operator==(const PrintInfo&, const PrintInfo&) = default;

private:
    QSizeF m_paperSize{612.0, 792.0};
    double m_leftMargin = 72.0;
    double m_rightMargin = 72.0;
    double m_topMargin = 90.0;
    double m_bottomMargin = 90.0;
    std::optional<QString> m_paperName = QStringLiteral("Letter");
    Orientation m_orientation = Orientation::portrait;
    PaginationMode m_horizontalPagination = PaginationMode::clip;
    PaginationMode m_verticalPagination = PaginationMode::automatic;
    double m_scalingFactor = 1.0;
    bool m_horizontallyCentered = true;
    bool m_verticallyCentered = true;
    Attributes m_attributes;
};

} // namespace tdr
