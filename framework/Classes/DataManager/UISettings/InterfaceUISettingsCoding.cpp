// The keyed archive form.
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"

#include "Platform/KeyedArchive.h"

#include <cmath>

namespace tdr {

namespace {

// A point travels as an object of its own, so one key holds both coordinates.
struct ArchivedPoint {
    QPointF point;

    static QString archiveClassName() { return QStringLiteral("Point"); }

    void encode(KeyedArchiver& archiver) const
    {
        archiver.encode(QStringLiteral("x"), point.x());
        archiver.encode(QStringLiteral("y"), point.y());
    }

    static std::optional<ArchivedPoint> decode(const KeyedUnarchiver& coder)
    {
        const std::optional<double> x = coder.decodeDouble(QStringLiteral("x"));
        const std::optional<double> y = coder.decodeDouble(QStringLiteral("y"));
        // Both coordinates must be there and finite: an archive with x = 5 and no y fails instead
        // of reading as (5, 0).
        if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) {
            // Recording the failure here, besides answering none, lets FieldDecoder::store() tell
            // a bad point from a missing key and keep this message.
            coder.failWithError(QStringLiteral("An archived point is incomplete or not finite."));
            return std::nullopt;
        }
        return ArchivedPoint{QPointF(*x, *y)};
    }
};

// One overload per stored type; the type of each field passed by visitArchivedFields() picks it. A
// field of a new type needs an overload here and a matching one in FieldDecoder.
class FieldEncoder {
public:
    explicit FieldEncoder(KeyedArchiver& archiver) : m_archiver(archiver) {}

    void operator()(const QString& key, const std::optional<QString>& text)
    {
        // A missing text writes no key at all, which FieldDecoder reads back as none. The other
        // overloads write their key whatever the value.
        if (text)
            m_archiver.encode(key, *text);
    }
    void operator()(const QString& key, bool flag) { m_archiver.encode(key, flag); }
    void operator()(const QString& key, double number) { m_archiver.encode(key, number); }
    void operator()(const QString& key, QPointF point) { m_archiver.encodeObject(key, ArchivedPoint{point}); }
    void operator()(const QString& key, const IndexSet& set) { m_archiver.encode(key, set); }

private:
    KeyedArchiver& m_archiver;
};

// Reads the fields in order; the first failure is kept in the coder and ends the reading.
class FieldDecoder {
public:
    explicit FieldDecoder(const KeyedUnarchiver& coder) : m_coder(coder) {}

    // Optional: absent or null leaves none; a value of another type fails.
    void operator()(const QString& key, std::optional<QString>& text)
    {
        // This overload can't go through store(), which treats none as a failure; here none is a
        // legitimate value. After an earlier failure the field is left untouched.
        if (!m_coder.hasFailed())
            text = m_coder.decodeString(key);
    }
    void operator()(const QString& key, bool& flag) { store(key, m_coder.decodeBool(key), flag); }
    void operator()(const QString& key, double& number)
    {
        std::optional<double> value = m_coder.decodeDouble(key);
        // NaN and infinity are refused with a message of their own. Clearing the value then keeps
        // store() from assigning it, and store() sees the failure already recorded and adds none.
        if (value && !std::isfinite(*value)) {
            m_coder.failWithError(QStringLiteral("The value for key '%1' is not finite.").arg(key));
            value.reset();
        }
        store(key, value, number);
    }
    void operator()(const QString& key, QPointF& point)
    {
        const std::optional<ArchivedPoint> value = m_coder.decodeObject<ArchivedPoint>(key);
        // A missing or rejected point becomes none, so store() decides in one place whether a
        // failure still has to be recorded.
        store(key, value ? std::optional<QPointF>(value->point) : std::nullopt, point);
    }
    void operator()(const QString& key, IndexSet& set) { store(key, m_coder.decodeIndexSet(key), set); }

private:
    // Makes a field mandatory. A value is moved into the field; none without a recorded failure
    // means the key is absent, so an archive lacking "scaleFactor" fails with that key in the
    // message. None after a failure changes nothing, so the first message survives.
    template <typename T>
    void store(const QString& key, std::optional<T> value, T& field)
    {
        if (value)
            field = std::move(*value);
        else if (!m_coder.hasFailed())
            m_coder.failWithError(QStringLiteral("The archive has no value for key '%1'.").arg(key));
    }

    const KeyedUnarchiver& m_coder;
};

} // namespace

// The single list of keys for both directions: Self is const when encode() calls it and mutable
// when decode() does, so writing and reading can't drift apart. A field added here becomes
// mandatory unless it is an optional text, and archives written before it would then be refused.
// The maximized state and the screen name, which update() reads from XML, are not in the list.
template <typename Self, typename Visit>
void InterfaceUISettings::visitArchivedFields(Self& s, Visit&& visit)
{
    // The insert-and-delete switch comes before the quote and dash switches, as archives have it.
    visit(QStringLiteral("windowFrame"), s.m_windowFrame);
    visit(QStringLiteral("hideFooter"), s.m_hideFooter);
    // The key differs from the member's name. Keys are the stored format, so renaming a member
    // must leave its key as it is.
    visit(QStringLiteral("fullScreen"), s.m_isFullScreen);
    visit(QStringLiteral("showInspector"), s.m_showInspector);
    visit(QStringLiteral("collapseNoteFormatOptions"), s.m_collapseNoteFormatOptions);
    visit(QStringLiteral("collapseNoteStyles"), s.m_collapseNoteStyles);
    visit(QStringLiteral("collapseDocumentSettings"), s.m_collapseDocumentSettings);
    visit(QStringLiteral("isContinuousSpellCheckingEnabled"), s.m_isContinuousSpellCheckingEnabled);
    visit(QStringLiteral("isGrammarCheckingEnabled"), s.m_isGrammarCheckingEnabled);
    visit(QStringLiteral("isAutomaticSpellingCorrectionEnabled"), s.m_isAutomaticSpellingCorrectionEnabled);
    visit(QStringLiteral("isAutomaticInsertAndDeleteEnabled"), s.m_isAutomaticInsertAndDeleteEnabled);
    visit(QStringLiteral("isAutomaticQuoteSubstitutionEnabled"), s.m_isAutomaticQuoteSubstitutionEnabled);
    visit(QStringLiteral("isAutomaticDashSubstitutionEnabled"), s.m_isAutomaticDashSubstitutionEnabled);
    visit(QStringLiteral("isAutomaticTextReplacementEnabled"), s.m_isAutomaticTextReplacementEnabled);
    visit(QStringLiteral("showsPageGuides"), s.m_showsPageGuides);
    visit(QStringLiteral("scaleFactor"), s.m_scaleFactor);
    visit(QStringLiteral("scrollPoint"), s.m_scrollPoint);
    visit(QStringLiteral("selection"), s.m_selection);
    visit(QStringLiteral("moveMode"), s.m_moveMode);
}

// decode() compares the archive's class name with this text, and unarchived() hands it to the
// unarchiver, so changing it makes existing archives unreadable.
QString InterfaceUISettings::archiveClassName()
{
    return QStringLiteral("InterfaceUISettings");
}

void InterfaceUISettings::encode(KeyedArchiver& archiver) const
{
    visitArchivedFields(*this, FieldEncoder(archiver));
}

std::unique_ptr<InterfaceUISettings> InterfaceUISettings::decode(const KeyedUnarchiver& coder)
{
    // A coder that has already failed keeps its own error; the class check below would otherwise
    // report a second one.
    if (coder.hasFailed())
        return nullptr;
    if (coder.isNull() || coder.className() != archiveClassName()) {
        coder.failWithError(QStringLiteral("The archive holds no interface settings."));
        return nullptr;
    }
    // Fields are stored directly: a new object has no subscribers to tell.
    auto settings = std::make_unique<InterfaceUISettings>();
    visitArchivedFields(*settings, FieldDecoder(coder));
    // Fields read before the failure are already stored in the object, so it is dropped whole and
    // the caller gets null, not a half-filled result.
    if (coder.hasFailed())
        return nullptr;
    return settings;
}

std::unique_ptr<InterfaceUISettings> InterfaceUISettings::unarchived(const QByteArray& data, QString* error)
{
    const KeyedUnarchiver coder(data, {archiveClassName()});
    std::unique_ptr<InterfaceUISettings> settings = decode(coder);
    // Assigned on success as well as on failure, so a text left in the caller's variable from an
    // earlier call is overwritten. Callers who don't want the message pass null.
    if (error)
        *error = coder.error();
    return settings;
}

} // namespace tdr
