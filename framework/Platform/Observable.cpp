/*
 * Keeps an object's subscribers in a list that the object owns and its subscriptions reach through
 * a weak pointer and an id. A send walks the list twice, first for the will-change signal, then
 * for the stream that changed. Cancelling during a send only marks the entry; the outermost send
 * sweeps the marked ones when it ends. The list appears with the first subscription and is dropped
 * by a send that finds it empty.
 */
#include "Platform/Observable.h"

#include <algorithm>
#include <vector>

namespace tdr {

namespace detail {

struct Subscriber {
    std::uint64_t id;
    int stream;
    std::function<void(const void*)> receiver;
    bool active = true;
};

struct SubscriberList {
    // Shared pointers, so a receiver that runs keeps its own entry alive while it cancels itself
    // or while another receiver subscribes and the vector grows.
    std::vector<std::shared_ptr<Subscriber>> subscribers;
    std::uint64_t nextID = 1;
    // Sends under way; above 1 when a receiver causes another send on the same object.
    int sendDepth = 0;
    bool hasCancelled = false;

    void removeCancelled()
    {
        std::erase_if(subscribers, [](const std::shared_ptr<Subscriber>& s) { return !s->active; });
        hasCancelled = false;
    }

    // An unknown or already cancelled id changes nothing. Erasing during a send would shift the
    // entries that deliver() walks by index, so then the entry just turns inactive.
    void cancel(std::uint64_t id)
    {
        auto it = std::find_if(subscribers.begin(), subscribers.end(),
                               [id](const std::shared_ptr<Subscriber>& s) { return s->id == id; });
        if (it == subscribers.end() || !(*it)->active)
            return;
        (*it)->active = false;
        if (sendDepth > 0)
            hasCancelled = true;
        else
            subscribers.erase(it);
    }

    bool isActive(std::uint64_t id) const
    {
        return std::any_of(subscribers.begin(), subscribers.end(),
                           [id](const std::shared_ptr<Subscriber>& s) { return s->id == id && s->active; });
    }

    bool hasActive() const
    {
        return std::any_of(subscribers.begin(), subscribers.end(),
                           [](const std::shared_ptr<Subscriber>& s) { return s->active; });
    }

    void deliver(int stream, const void* value)
    {
        // Receivers added while sending wait for the next value.
        const size_t count = subscribers.size();
        for (size_t i = 0; i < count && i < subscribers.size(); ++i) {
            // Tested at each turn, so a receiver that an earlier one cancelled in this pass is
            // skipped.
            if (subscribers[i]->stream != stream || !subscribers[i]->active)
                continue;
            const std::shared_ptr<Subscriber> subscriber = subscribers[i];
            subscriber->receiver(value);
        }
    }
};

} // namespace detail

// Ids start at 1, so the 0 left behind matches no subscriber.
Subscription::Subscription(Subscription&& other) noexcept
    : m_list(std::move(other.m_list)), m_id(std::exchange(other.m_id, 0))
{
}

Subscription& Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        // The old registration ends first; overwritten, it would stay in the list with no handle
        // to cancel it.
        cancel();
        m_list = std::move(other.m_list);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void Subscription::cancel()
{
    if (auto list = m_list.lock())
        list->cancel(m_id);
    m_list.reset();
    m_id = 0;
}

bool Subscription::isActive() const
{
    const auto list = m_list.lock();
    return list && list->isActive(m_id);
}

Observable::~Observable() = default;

bool Observable::hasSubscribers() const
{
    return m_subscribers && m_subscribers->hasActive();
}

Subscription Observable::subscribe(int stream, RawReceiver receiver)
{
    if (!m_subscribers)
        m_subscribers = std::make_shared<detail::SubscriberList>();
    const std::uint64_t id = m_subscribers->nextID++;
    m_subscribers->subscribers.push_back(
        std::make_shared<detail::Subscriber>(detail::Subscriber{id, stream, std::move(receiver)}));
    return Subscription(m_subscribers, id);
}

// announce() has tested the pointer, so the list exists here.
void Observable::send(int stream, const void* value)
{
    // Held here, so a receiver that destroys this object does not pull the list from under us.
    const std::shared_ptr<detail::SubscriberList> list = m_subscribers;
    if (list->subscribers.empty()) {
        // Everyone left: back to the free path.
        m_subscribers.reset();
        return;
    }
    ++list->sendDepth;
    list->deliver(willChangeStream, nullptr);
    list->deliver(stream, value);
    // An inner send must not sweep: the outer one is still walking by index.
    if (--list->sendDepth == 0 && list->hasCancelled)
        list->removeCancelled();
}

} // namespace tdr
