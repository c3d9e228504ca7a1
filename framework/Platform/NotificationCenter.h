#pragma once
// Named notifications between objects that do not know each other (the canvas, the coordinator,
// panels and menus).
//
// A notification has a name, an optional sender (an identity: a pointer that is compared, never
// followed) and a user-info map. observe() registers a handler for one name or for every name
// (empty name), from one sender or from any (nullptr), and returns a move-only token; destroying
// or resetting the token removes that registration alone.
//
// Delivery is synchronous, on the posting thread, in registration order. Handlers may post,
// observe and drop tokens while a notification is being delivered: a handler registered during a
// delivery hears the next notification, and a dropped one is never called again, not even later
// in the delivery under way. The registry may be used from any thread. Dropping a token waits
// for calls of its handler that are running on other threads, so once reset() returns the
// handler is not running anywhere but (possibly) further up the caller's own stack; a handler
// must therefore not wait for a thread that is dropping its token.
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>

namespace tdr {

struct Notification {
    QString name;
    const void* sender = nullptr;
    QVariantMap userInfo;
};

namespace detail {
struct NotificationRegistry;
struct NotificationObserver;
} // namespace detail

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    // One registration; move-only. Harmless to keep after its centre is gone.
    class Token {
    public:
        Token();
        Token(Token&& other) noexcept;
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token();

        // Ends the registration; a no-op on an empty token.
        void reset();
        // True while the token holds a registration.
        explicit operator bool() const;

    private:
        friend class NotificationCenter;
        Token(std::weak_ptr<detail::NotificationRegistry> registry,
              std::shared_ptr<detail::NotificationObserver> observer);

        std::weak_ptr<detail::NotificationRegistry> m_registry;
        std::shared_ptr<detail::NotificationObserver> m_observer;
    };

    // A private centre; most code uses defaultCenter().
    NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;
    ~NotificationCenter();

    // The application-wide centre.
    static NotificationCenter& defaultCenter();

    // sender nullptr = any sender; empty name = any name. An empty handler registers nothing.
    [[nodiscard]] Token observe(const QString& name, const void* sender, Handler handler);

    void post(const QString& name, const void* sender = nullptr, const QVariantMap& userInfo = {});
    void post(const Notification& notification);

    // Live registrations (for tests and diagnostics).
    int observerCount() const;

private:
    std::shared_ptr<detail::NotificationRegistry> m_registry;
};

} // namespace tdr
