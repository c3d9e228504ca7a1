#pragma once
// The memory that the pictures decoded by one reader may take together. A single picture is
// bounded by Qt's allocation limit, but their number is not, so a small document of many large
// pictures could otherwise ask for gigabytes. Each reader of outside input (a document, notes
// from the clipboard as JSON, a keyed archive) opens a budget; every picture decoded while it is
// open (Image::fromData, the placeholders shown for pictures) is charged to it. A picture whose
// decoded size would pass what is left is not decoded: its bytes are kept, so it is saved
// unchanged, and it is shown as a placeholder (Image::isOverBudget()).
#include <QtGlobal>

#include <optional>

namespace tdr {

// All the decoded pictures of one document, or of one clipboard read, together.
inline constexpr qint64 pictureBudgetBytes = qint64(1) << 30;

class PictureBudget {
public:
    class Scope;

    explicit PictureBudget(qint64 limitBytes = pictureBudgetBytes) : m_limit(qMax<qint64>(0, limitBytes)) {}

    // The budget open on this thread; null when none is.
    static PictureBudget* current();

    // Charges `bytes` when they fit in what is left and answers true. Otherwise charges nothing,
    // counts a picture held back and answers false.
    bool charge(qint64 bytes);
    // Counts a picture held back without asking to charge it (its size was known beforehand).
    void holdBack() { ++m_heldBack; }
    bool canAfford(qint64 bytes) const { return bytes >= 0 && bytes <= remainingBytes(); }

    qint64 limitBytes() const { return m_limit; }
    qint64 spentBytes() const { return m_spent; }
    qint64 remainingBytes() const { return m_limit - m_spent; }
    // How many pictures were not decoded because they did not fit.
    int heldBackCount() const { return m_heldBack; }

private:
    qint64 m_limit;
    qint64 m_spent = 0;
    int m_heldBack = 0;
};

// Opens a budget on this thread while it lives, unless one is open already: then it serves that
// one, so a reader called by another reader (a colour's archive inside a note, a note inside a
// document) shares its caller's budget. Not copyable; scopes end in the reverse order of their
// making.
class PictureBudget::Scope {
public:
    // A new budget of `limitBytes`.
    explicit Scope(qint64 limitBytes = pictureBudgetBytes);
    // `budget`, which outlives the scope (a keyed archive's, shared by all its readers).
    explicit Scope(PictureBudget& budget);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    PictureBudget& budget() const { return *m_budget; }
    // Whether no budget was open before this scope, so that this one is the thread's own.
    bool isOutermost() const { return m_isOutermost; }

private:
    std::optional<PictureBudget> m_own;
    PictureBudget* m_budget;
    bool m_isOutermost = false;
};

} // namespace tdr
