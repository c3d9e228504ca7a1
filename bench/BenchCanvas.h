/*
 * Stands in for a laid-out canvas, so code that works through the interface can be timed without
 * layout or text measuring. A benchmark fills the two public members, and the lookups read them by
 * note index. The other answers are fixed, and the setters drop what they are given.
 */
#pragma once
// A canvas for benchmarks: it answers with the frames and fitted notes a benchmark sets; fitting
// and reloading do nothing.
#include "Platform/Color.h"
#include "Platform/IndexSet.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

class BenchCanvas : public tdr::TDRThoughtGroupViewInterface {
public:
    QUuid id() const override { return m_id; }
    bool isEditable() const override { return true; }
    void setIsEditable(bool) override {}
    tdr::Color backgroundColor() const override { return tdr::Color::whiteColor(); }
    void setBackgroundColor(const tdr::Color&) override {}
    QSizeF textNotePadding() const override { return QSizeF(8.0, 4.0); }
    void setTextNotePadding(const QSizeF&) override {}
    // An index without a frame gives a null rectangle at the origin; value() adds no entry to the
    // hash.
    QRectF rectOfNoteAtIndex(qint64 index) const override { return frames.value(index); }
    bool isAutoFittedItemAtIndex(qint64 index) const override { return autoFitted.contains(index); }
    void autoFitNotesAtIndexes(const tdr::IndexSet&, double) override {}
    void reloadData() override {}
    tdr::IndexSet usedUniqueIDs() const override { return {}; }
    double scaleFactor() const override { return 1.0; }
    QRectF visibleRect() const override { return QRectF(); }
    tdr::IndexSet selectedNoteIndexes() const override { return {}; }
    bool arrowKeysMoveNotes() const override { return false; }
    std::optional<QString> windowSavedFrame() const override { return std::nullopt; }
    bool windowIsFullScreen() const override { return false; }

    QHash<qint64, QRectF> frames;
    tdr::IndexSet autoFitted;

private:
    // Made once per object, so id() stays the same for the canvas's life.
    QUuid m_id = QUuid::createUuid();
};
