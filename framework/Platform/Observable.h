#pragma once
// Publish and subscribe for model objects that are not QObjects (notes, the data store, settings).
//
// An Observable has one object-wide "will change" signal and any number of typed change streams,
// one per published property. A published setter calls announce(stream, newValue) before it
// stores: that sends the will-change signal first, then hands the new value to the stream's
// receivers; the setter then stores the value and runs its own rule.
//
// Subscriptions are move-only RAII handles: destroying one (or calling cancel()) ends it. Either
// side may go first: a subscription that outlives its object is inert. Receivers may subscribe
// and cancel (themselves included) while a value is being sent; a receiver added during a send
// hears the next one. A receiver must not destroy the object it hears: the setter that announced
// goes on to store into it.
//
// Cost: an object nobody ever subscribed to holds one null pointer, and announce() is a test of
// that pointer: no allocation, no boxing, no copy of the value. Values reach receivers by const
// reference. Not thread-safe: an object and its subscribers belong to one thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tdr {

class Observable;

namespace detail {
struct SubscriberList;
}

// Names one change stream of an Observable and the type of value it carries. The owning class
// keeps one constant per published property, so its setter and its publisher cannot disagree on
// the type.
template <typename T>
struct ChangeStream {
    int index;
};

class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    // Stops delivery; harmless when already cancelled or when the object is gone.
    void cancel();
    // True while the subscription is live and its object exists.
    bool isActive() const;

private:
    friend class Observable;
    Subscription(std::weak_ptr<detail::SubscriberList> list, std::uint64_t id) : m_list(std::move(list)), m_id(id) {}

    std::weak_ptr<detail::SubscriberList> m_list;
    std::uint64_t m_id = 0;
};

// One change stream of one object: subscribe to receive each new value before it is stored.
template <typename T>
class Publisher {
public:
    Subscription subscribe(std::function<void(const T& newValue)> receiver) const;

private:
    friend class Observable;
    Publisher(Observable& owner, int stream) : m_owner(&owner), m_stream(stream) {}

    Observable* m_owner;
    int m_stream;
};

// The object-wide will-change signal: no value.
template <>
class Publisher<void> {
public:
    Subscription subscribe(std::function<void()> receiver) const;

private:
    friend class Observable;
    Publisher(Observable& owner, int stream) : m_owner(&owner), m_stream(stream) {}

    Observable* m_owner;
    int m_stream;
};

class Observable {
public:
    Observable() = default;
    // Subscriptions belong to one object; a copy or a moved-to object starts without any.
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;
    ~Observable();

    // Sent before every announced change of any published property.
    Publisher<void> objectWillChange() { return Publisher<void>(*this, willChangeStream); }

    // True when at least one subscription (to any stream) is live.
    bool hasSubscribers() const;

protected:
    template <typename T>
    Publisher<T> publisher(ChangeStream<T> stream)
    {
        return Publisher<T>(*this, stream.index);
    }

    // Will-change signal, then the new value to the stream's receivers. Call before storing.
    template <typename T>
    void announce(ChangeStream<T> stream, const std::type_identity_t<T>& newValue)
    {
        if (!m_subscribers) [[likely]]
            return;
        send(stream.index, &newValue);
    }

    // announce(), then the store: a published setter's first step.
    template <typename T>
    void announceAndStore(ChangeStream<T> stream, T& field, std::type_identity_t<T> newValue)
    {
        announce(stream, newValue);
        field = std::move(newValue);
    }

private:
    template <typename T>
    friend class Publisher;

    static constexpr int willChangeStream = -1;

    using RawReceiver = std::function<void(const void* value)>;
    Subscription subscribe(int stream, RawReceiver receiver);
    void send(int stream, const void* value);

    std::shared_ptr<detail::SubscriberList> m_subscribers; // null until the first subscription
};

template <typename T>
Subscription Publisher<T>::subscribe(std::function<void(const T& newValue)> receiver) const
{
    return m_owner->subscribe(m_stream, [receiver = std::move(receiver)](const void* value) {
        receiver(*static_cast<const T*>(value));
    });
}

inline Subscription Publisher<void>::subscribe(std::function<void()> receiver) const
{
    return m_owner->subscribe(m_stream, [receiver = std::move(receiver)](const void*) { receiver(); });
}

} // namespace tdr
