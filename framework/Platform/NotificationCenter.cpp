/*
 * Delivers notifications to registered handlers on the posting thread. post() copies the matching
 * observers under the registry lock, releases it and then calls them in registration order. The
 * token returned by observe() owns the registration: resetting or destroying it turns the observer
 * off, waits for calls under way on other threads and takes it out of the registry. One lock
 * guards the observer list and another in each observer guards its call state; the two are not
 * nested, and neither is held while a handler runs.
 */
#include "Platform/NotificationCenter.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tdr {

namespace detail {

struct NotificationObserver {
    QString name;
    const void* sender = nullptr;
    NotificationCenter::Handler handler;

    // Guards `active` and `running`; never held while the handler runs.
    std::mutex mutex;
    std::condition_variable finished;
    bool active = true;
    std::vector<std::thread::id> running; // one entry per call under way

    bool matches(const Notification& notification) const
    {
        // An empty name or a null sender on the observer matches any.
        return (name.isEmpty() || name == notification.name) && (!sender || sender == notification.sender);
    }

    void call(const Notification& notification)
    {
        const std::thread::id self = std::this_thread::get_id();
        {
            // Tested and entered under one lock: either deactivate() sees this call in running, or
            // this call sees active as false.
            std::lock_guard lock(mutex);
            if (!active)
                return;
            running.push_back(self);
        }
        // Leaves the running list even when the handler throws, so reset() cannot hang on it.
        struct Leave {
            NotificationObserver* observer;
            std::thread::id self;
            ~Leave()
            {
                std::lock_guard lock(observer->mutex);
                auto& list = observer->running;
                // Erases one entry only, as a handler that posts again can have its thread listed
                // twice.
                list.erase(std::find(list.begin(), list.end(), self));
                observer->finished.notify_all();
            }
        } leave{this, self};
        handler(notification);
    }

    // After this returns the handler is called no more, and runs on no other thread.
    void deactivate()
    {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock lock(mutex);
        active = false;
        // Calls on the calling thread are not waited for, so a handler can reset its own token
        // without blocking forever. The caller must hold no lock that a handler running elsewhere
        // needs.
        finished.wait(lock, [&] {
            return std::all_of(running.begin(), running.end(), [&](std::thread::id id) { return id == self; });
        });
    }
};

struct NotificationRegistry {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<NotificationObserver>> observers; // registration order

    void remove(const NotificationObserver* observer)
    {
        std::lock_guard lock(mutex);
        std::erase_if(observers, [&](const std::shared_ptr<NotificationObserver>& o) { return o.get() == observer; });
    }
};

} // namespace detail

NotificationCenter::Token::Token() = default;

NotificationCenter::Token::Token(std::weak_ptr<detail::NotificationRegistry> registry,
                                 std::shared_ptr<detail::NotificationObserver> observer)
    : m_registry(std::move(registry)), m_observer(std::move(observer))
{
}

NotificationCenter::Token::Token(Token&& other) noexcept
    : m_registry(std::move(other.m_registry)), m_observer(std::move(other.m_observer))
{
}

NotificationCenter::Token& NotificationCenter::Token::operator=(Token&& other) noexcept
{
    if (this != &other) {
        // Ends the observation held so far before taking over the other.
        reset();
        m_registry = std::move(other.m_registry);
        m_observer = std::move(other.m_observer);
    }
    return *this;
}

NotificationCenter::Token::~Token()
{
    reset();
}

void NotificationCenter::Token::reset()
{
    if (!m_observer)
        return;
    // Empties the token first, so a second reset() returns at once. The local reference also keeps
    // the handler alive until after remove() has released the registry lock.
    const std::shared_ptr<detail::NotificationObserver> observer = std::move(m_observer);
    observer->deactivate();
    // The token may outlive the center; then there is no list left to leave.
    if (const auto registry = m_registry.lock())
        registry->remove(observer.get());
    m_registry.reset();
}

NotificationCenter::Token::operator bool() const
{
    return m_observer != nullptr;
}

NotificationCenter::NotificationCenter() : m_registry(std::make_shared<detail::NotificationRegistry>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::observe(const QString& name, const void* sender, Handler handler)
{
    if (!handler)
        return Token();
    auto observer = std::make_shared<detail::NotificationObserver>();
    observer->name = name;
    observer->sender = sender;
    observer->handler = std::move(handler);
    {
        std::lock_guard lock(m_registry->mutex);
        m_registry->observers.push_back(observer);
    }
    // The caller has to keep this token: dropping it ends the observation at once.
    return Token(m_registry, std::move(observer));
}

void NotificationCenter::post(const QString& name, const void* sender, const QVariantMap& userInfo)
{
    post(Notification{name, sender, userInfo});
}

void NotificationCenter::post(const Notification& notification)
{
    // A snapshot, so handlers may observe and drop tokens while we deliver; those registered now
    // hear the next notification, and dropped ones are skipped by call().
    std::vector<std::shared_ptr<detail::NotificationObserver>> targets;
    {
        std::lock_guard lock(m_registry->mutex);
        for (const auto& observer : m_registry->observers) {
            if (observer->matches(notification))
                targets.push_back(observer);
        }
    }
    for (const auto& observer : targets)
        observer->call(notification);
}

// Counts observers turned off but not yet removed as well.
int NotificationCenter::observerCount() const
{
    std::lock_guard lock(m_registry->mutex);
    return static_cast<int>(m_registry->observers.size());
}

} // namespace tdr
