// Posted window messages as Qt events; sent messages as direct calls.
#include "framework/MessageEvent.h"

#include "framework/MessageReceiver.h"

#include <QCoreApplication>
#include <QObject>
#include <utility>

namespace framework {

// Carries window messages to their receivers in two ways. postMessage queues a message as an
// event, which deliverMessage later unpacks and hands to onMessage, dropping the result;
// sendMessage calls onMessage at once and returns its answer.
MessageEvent::MessageEvent(Message message) : QEvent(eventType()), m_message(std::move(message))
{
}

MessageEvent::~MessageEvent() = default;

QEvent::Type MessageEvent::eventType()
{
    // Registered once, on first use, so that posting and delivering compare the same number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool deliverMessage(QEvent* e, MessageReceiver& receiver)
{
    if (e->type() != MessageEvent::eventType())
        return false;
    receiver.onMessage(static_cast<MessageEvent*>(e)->message());
    return true;
}

bool postMessage(QObject* receiver, Message message)
{
    if (!receiver)
        return false;
    // The event queue takes ownership of the event, so it must be on the heap. The true below
    // means queued, not handled.
    QCoreApplication::postEvent(receiver, new MessageEvent(std::move(message)));
    return true;
}

bool postMessage(QObject* receiver, unsigned id, std::intptr_t wParam, std::intptr_t lParam, Payload payload)
{
    return postMessage(receiver, Message{id, wParam, lParam, std::move(payload)});
}

std::intptr_t sendMessage(MessageReceiver* receiver, Message& message)
{
    // A null receiver gives 0, which looks the same as a receiver answering 0.
    return receiver ? receiver->onMessage(message) : 0;
}

std::intptr_t sendMessage(MessageReceiver* receiver, unsigned id, std::intptr_t wParam, std::intptr_t lParam,
                          Payload payload)
{
    Message message{id, wParam, lParam, std::move(payload)};
    return sendMessage(receiver, message);
}

} // namespace framework
