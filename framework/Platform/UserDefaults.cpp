/*
 * Looks each preference up in the user's settings file first and then in an in-memory map of
 * registered defaults, and tells subscribers which user values changed. The typed getters share
 * one lookup, objectForKey, and differ only in how they convert its result. A write refreshes the
 * staged settings, changes them and writes them back under the store's mutex, then releases it
 * before notify runs. The subscriber list has its own mutex and a shared owner, so a subscription
 * can hold it weakly and find out that the store has gone.
 */
#include "Platform/UserDefaults.h"

#include "Platform/SimpleLogger.h"
#include "Platform/StagedSettings.h"
#include "Platform/UserDefaultsCoding.h"

#include <QByteArray>
#include <QMutex>
#include <QSettings>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace tdr {

// ---- subscriptions

struct UserDefaults::Subscription::Entry {
    std::optional<QString> key; // none: every key
    ChangeHandler handler;
    // Atomic because notify reads it without the registry's mutex while cancel() may clear it on
    // another thread.
    std::atomic<bool> active{true};
};

// The store owns the registry and subscriptions only refer to it weakly. The mutex guards the
// list, not the running of handlers.
struct UserDefaults::Subscription::Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
};

UserDefaults::Subscription::Subscription(std::weak_ptr<Registry> registry, std::shared_ptr<Entry> entry)
    : m_registry(std::move(registry)), m_entry(std::move(entry))
{
}

// The subscription held so far is cancelled first; otherwise its entry would stay in the registry
// with nobody left to remove it. The moved-from object ends up without an entry, so its destructor
// does nothing.
UserDefaults::Subscription& UserDefaults::Subscription::operator=(Subscription&& other) noexcept
{
    // Without this test a self-move would cancel the very subscription it should keep.
    if (this != &other) {
        cancel();
        m_registry = std::move(other.m_registry);
        m_entry = std::move(other.m_entry);
    }
    return *this;
}

UserDefaults::Subscription::~Subscription()
{
    cancel();
}

// Does nothing for a default-constructed, moved-from or already cancelled subscription. It does
// not wait for a handler that is already running on another thread.
void UserDefaults::Subscription::cancel()
{
    if (!m_entry)
        return;
    // Cleared first, so a change being delivered on another thread skips the handler from now on.
    m_entry->active = false;
    // The lock fails once the store is destroyed, and then there is no list to leave. While it
    // succeeds, the local pointer keeps the mutex alive until the guard below has released it.
    if (const std::shared_ptr<Registry> registry = m_registry.lock()) {
        const std::lock_guard lock(registry->mutex);
        std::erase(registry->entries, m_entry);
    }
    m_entry.reset();
    m_registry.reset();
}

bool UserDefaults::Subscription::isActive() const
{
    return m_entry && m_entry->active && !m_registry.expired();
}

// ---- the store

namespace {

// The file of a domain, where QSettings would keep it in the user's scope.
QString settingsFilePath(const QString& domainName)
{
    // For the domain "Notes" this gives "Notes.conf" directly inside the settings folder.
    return userSettingsFolder() + QLatin1Char('/') + domainName + QStringLiteral(".conf");
}

} // namespace

struct UserDefaults::Private {
    // Only the user's own file: values do not leak in from system-wide configuration folders.
    explicit Private(const QString& name) : domainName(name), staged(settingsFilePath(name), WrittenFileAccess::asBefore)
    {
    }

    QSettings& settings() { return staged.settings(); }
    const QSettings& settings() const { return staged.settings(); }

    // The user's value as the caller sees it, or an invalid QVariant when there is none.
    QVariant userValue(const QString& key) const
    {
        // Callers must hold the mutex. The empty key is sorted out first, since QSettings warns
        // about one.
        if (key.isEmpty() || !settings().contains(key))
            return {};
        return UserDefaultsCoding::valueFromStoredForm(settings().value(key));
    }

    // Never changes after construction, which is why domainName() reads it without locking.
    const QString domainName;
    mutable QMutex mutex; // guards everything below
    StagedSettings staged;
    QVariantMap registered;
    QVariantMap initialValues;
};

UserDefaults::UserDefaults(const QString& domainName)
    : d(std::make_unique<Private>(domainName)), m_subscribers(std::make_shared<Subscription::Registry>())
{
}

// Defined here because the unique_ptr can only delete Private where that type is complete.
UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standardUserDefaults()
{
    // Never destroyed: every write is already on disk, and a store that outlives the exit handlers
    // stays usable from anything that runs during exit.
    static UserDefaults* const standard = new UserDefaults(applicationDomainName);
    return *standard;
}

QString UserDefaults::domainName() const
{
    return d->domainName;
}

// Only the in-memory map changes, so no subscriber is notified, even where the visible value of a
// key becomes a different one.
void UserDefaults::registerDefaults(const QVariantMap& registrationDictionary)
{
    const QMutexLocker lock(&d->mutex);
    for (auto entry = registrationDictionary.cbegin(); entry != registrationDictionary.cend(); ++entry) {
        if (entry.value().isValid())
            d->registered.insert(entry.key(), entry.value());
        else
            d->registered.remove(entry.key());
    }
}

QVariantMap UserDefaults::registeredDefaults() const
{
    const QMutexLocker lock(&d->mutex);
    return d->registered;
}

void UserDefaults::setInitialValues(const QVariantMap& initialValues)
{
    const QMutexLocker lock(&d->mutex);
    d->initialValues = initialValues;
}

QVariantMap UserDefaults::initialValues() const
{
    const QMutexLocker lock(&d->mutex);
    return d->initialValues;
}

// With 10 registered and 12 stored the result is 12; after removeObjectForKey it is 10 again.
// Registered values come back as they were registered, without passing through the file's text
// form.
std::optional<QVariant> UserDefaults::objectForKey(const QString& key) const
{
    const QMutexLocker lock(&d->mutex);
    QVariant value = d->userValue(key);
    if (!value.isValid())
        value = d->registered.value(key);
    if (!value.isValid())
        return std::nullopt;
    return value;
}

bool UserDefaults::boolForKey(const QString& key) const
{
    // A missing key becomes an invalid QVariant, which the conversion turns into false; the number
    // and text getters below rely on the same step.
    return UserDefaultsCoding::boolValue(objectForKey(key).value_or(QVariant()));
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    return UserDefaultsCoding::integerValue(objectForKey(key).value_or(QVariant()));
}

double UserDefaults::doubleForKey(const QString& key) const
{
    return UserDefaultsCoding::doubleValue(objectForKey(key).value_or(QVariant()));
}

std::optional<QString> UserDefaults::stringForKey(const QString& key) const
{
    return UserDefaultsCoding::stringValue(objectForKey(key).value_or(QVariant()));
}

std::optional<QByteArray> UserDefaults::dataForKey(const QString& key) const
{
    const std::optional<QVariant> value = objectForKey(key);
    // No conversion takes place: a stored text is not offered as bytes, although stringForKey does
    // turn numbers into text.
    if (!value || value->metaType().id() != QMetaType::QByteArray)
        return std::nullopt;
    return value->toByteArray();
}

void UserDefaults::setValue(const std::optional<QVariant>& value, const QString& key)
{
    // Handled before any lock is taken, because removeObjectForKey locks the same non-recursive
    // mutex.
    if (!value || !value->isValid()) {
        removeObjectForKey(key);
        return;
    }
    if (key.isEmpty()) {
        logger.error(QStringLiteral("Could not store a preference without a key"));
        return;
    }
    // Checked before encoding, because storedForm hands a kind it does not know back unchanged.
    if (!UserDefaultsCoding::isStorable(*value)) {
        logger.error(QStringLiteral("Could not store the preference \"%1\": a value of type %2 cannot be stored")
                         .arg(key, QString::fromLatin1(value->typeName())));
        return;
    }
    {
        // The inner scope ends the lock before notify. A handler that reads a preference would
        // otherwise wait forever for the mutex its own thread holds.
        const QMutexLocker lock(&d->mutex);
        // Over what another process wrote since, as QSettings' own sync would.
        d->staged.refresh();
        d->settings().setValue(key, UserDefaultsCoding::storedForm(*value));
        d->staged.writeBack();
    }
    // Sent even when the new value equals the old one.
    notify({key});
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    {
        const QMutexLocker lock(&d->mutex);
        d->staged.refresh();
        // Tested after the refresh, so a key that another process has just written is found too.
        // When there is nothing to remove, the file is not written and no handler runs.
        if (key.isEmpty() || !d->settings().contains(key))
            return;
        d->settings().remove(key);
        d->staged.writeBack();
    }
    notify({key});
}

void UserDefaults::removePersistentDomain(const QString& domainName)
{
    if (domainName.isEmpty())
        return;
    // Another domain is opened through a temporary object of its own. Subscribers of this store
    // hear nothing, as they follow only its own domain.
    if (domainName != d->domainName) {
        StagedSettings other(settingsFilePath(domainName), WrittenFileAccess::asBefore);
        if (!other.settings().allKeys().isEmpty()) {
            other.settings().clear();
            other.writeBack();
        }
        return;
    }
    QStringList removed;
    {
        const QMutexLocker lock(&d->mutex);
        d->staged.refresh();
        // The keys are collected before clear(), which leaves nothing to tell the subscribers
        // from.
        removed = d->settings().allKeys();
        if (removed.isEmpty())
            return;
        d->settings().clear();
        d->staged.writeBack();
    }
    notify(removed);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    const QMutexLocker lock(&d->mutex);
    // Starts from the registered values, so that inserting a user value under the same key
    // replaces the default.
    QVariantMap visible = d->registered;
    for (const QString& key : d->settings().allKeys()) {
        const QVariant value = d->userValue(key);
        if (value.isValid())
            visible.insert(key, value);
    }
    return visible;
}

bool UserDefaults::synchronize()
{
    const QMutexLocker lock(&d->mutex);
    // Values picked up here from other processes are not announced to subscribers.
    d->staged.refresh();
    // A file passed over (a FIFO, a device) is one that cannot be read.
    return d->staged.writeBack() && !d->staged.wasPassedOver();
}

UserDefaults::Subscription UserDefaults::subscribe(const QString& key, ChangeHandler handler)
{
    return addSubscription(key, std::move(handler));
}

UserDefaults::Subscription UserDefaults::subscribeAll(ChangeHandler handler)
{
    return addSubscription(std::nullopt, std::move(handler));
}

UserDefaults::Subscription UserDefaults::addSubscription(const std::optional<QString>& key, ChangeHandler handler)
{
    auto entry = std::make_shared<Subscription::Entry>();
    // The entry is filled in completely before it joins the list, where another thread's notify
    // could use it at once.
    entry->key = key;
    entry->handler = std::move(handler);
    {
        const std::lock_guard lock(m_subscribers->mutex);
        m_subscribers->entries.push_back(entry);
    }
    return Subscription(m_subscribers, std::move(entry));
}

// Calls each matching handler once per key, so a subscribeAll handler runs three times when a
// domain of three keys is cleared. Must be called without the store's mutex held.
void UserDefaults::notify(const QStringList& keys) const
{
    if (keys.isEmpty())
        return;
    // Handlers run on a copy of the list, so they may subscribe, cancel or write preferences.
    std::vector<std::shared_ptr<Subscription::Entry>> entries;
    {
        const std::lock_guard lock(m_subscribers->mutex);
        // The copied pointers keep the entries alive during delivery. A handler subscribed
        // meanwhile misses this change.
        entries = m_subscribers->entries;
    }
    for (const QString& key : keys) {
        for (const std::shared_ptr<Subscription::Entry>& entry : entries) {
            // The flag is read again before each call, so a handler cancelled by an earlier one in
            // this loop is skipped.
            if (entry->active && (!entry->key || *entry->key == key))
                entry->handler(key);
        }
    }
}

} // namespace tdr
