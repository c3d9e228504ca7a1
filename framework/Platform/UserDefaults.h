#pragma once
// The per-user preferences store: the user's own values in a settings file ("<domain>.conf" in the
// user's settings folder, in QSettings' form, read and written through Platform/StagedSettings.h:
// a FIFO or device there is passed over and left as it is), over an in-memory registration domain
// of defaults that is consulted only where the user has stored nothing and is never written
// anywhere.
//
// Values keep their kind across processes: flags, whole numbers, floating-point numbers, texts and
// bytes read back as what was written (see Platform/UserDefaultsCoding.h for the file form). A
// key that is neither stored nor registered reads as false, 0, 0.0 or none.
//
// Every operation is safe from any thread. Change handlers run on the thread that made the
// change, after the store has been updated and outside its lock.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QByteArray;

namespace tdr {

class UserDefaults {
public:
    using ChangeHandler = std::function<void(const QString& key)>;

    // Keeps a change handler subscribed for as long as it lives; move-only. Outliving the store
    // is harmless.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();

        // Ends the subscription now; the handler is not called again.
        void cancel();
        bool isActive() const;

    private:
        friend class UserDefaults;
        struct Entry;
        struct Registry;
        Subscription(std::weak_ptr<Registry> registry, std::shared_ptr<Entry> entry);

        std::weak_ptr<Registry> m_registry;
        std::shared_ptr<Entry> m_entry;
    };

    // The store of the settings file named `domainName` ("<domainName>.conf" in the user's
    // configuration folder).
    explicit UserDefaults(const QString& domainName);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The process-wide store of the application, domain "Tandrel" in every binary, so the
    // application, the thumbnailer and the tests share one file. Made at the first use.
    static UserDefaults& standardUserDefaults();
    static inline const QString applicationDomainName = QStringLiteral("Tandrel");

    QString domainName() const;

    // Registration domain: adds the entries, replacing registered values of the same keys and
    // keeping the others. An entry with an invalid QVariant takes its key's registration away,
    // as setValue does with the user's value.
    void registerDefaults(const QVariantMap& registrationDictionary);
    QVariantMap registeredDefaults() const;

    // The initial values of the shared defaults controller (what a "revert to initial values"
    // would go back to); set as a whole, replacing the earlier ones.
    void setInitialValues(const QVariantMap& initialValues);
    QVariantMap initialValues() const;

    // The user's value, else the registered value, else none.
    std::optional<QVariant> objectForKey(const QString& key) const;
    // A flag is true for a non-zero number and for text that starts (after blanks and an optional
    // sign with zeros) with Y, y, T, t or a digit 1 to 9; anything else is false.
    bool boolForKey(const QString& key) const;
    // Numbers are cut towards zero and held within the 64-bit range; text gives its leading
    // decimal number (0 when there is none); anything else is 0.
    qint64 integerForKey(const QString& key) const;
    // Text gives its leading number (0.0 when there is none); anything else that is not a
    // number is 0.0.
    double doubleForKey(const QString& key) const;
    // Text as it is; a number as its shortest text, a flag as "1" or "0"; anything else none.
    std::optional<QString> stringForKey(const QString& key) const;
    // Bytes only; anything else none.
    std::optional<QByteArray> dataForKey(const QString& key) const;

    // Stores the user's value for the key; none (or an invalid QVariant) removes it instead.
    // Accepted kinds: flags, integers, floating-point numbers, texts and bytes; anything else is
    // refused with a logged error and stores nothing. Written to the file at once.
    void setValue(const std::optional<QVariant>& value, const QString& key);
    // Removes the user's value, so the registered value, if any, shows again.
    void removeObjectForKey(const QString& key);
    // Every value the user has stored in the domain of that name (this store's own domain or
    // another application's); an empty name does nothing.
    void removePersistentDomain(const QString& domainName);

    // The user's values over the registered ones, by key.
    QVariantMap dictionaryRepresentation() const;
    // Writes what is pending and picks up what other processes wrote; false when the settings
    // file cannot be read (it is passed over) or written.
    bool synchronize();

    // Calls `handler` with the key each time a user value of `key` is written or removed in this
    // process.
    [[nodiscard]] Subscription subscribe(const QString& key, ChangeHandler handler);
    // The same for every key.
    [[nodiscard]] Subscription subscribeAll(ChangeHandler handler);

private:
    struct Private;
    Subscription addSubscription(const std::optional<QString>& key, ChangeHandler handler);
    void notify(const QStringList& keys) const;

    std::unique_ptr<Private> d;
    std::shared_ptr<Subscription::Registry> m_subscribers;
};

} // namespace tdr
