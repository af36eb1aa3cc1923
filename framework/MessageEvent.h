// Posted window messages as Qt events; sent messages as direct calls.
#pragma once

#include "framework/core/Message.h"

#include <QEvent>
#include <cstdint>

class QObject;

namespace framework {

class MessageReceiver;

class MessageEvent : public QEvent
{
public:
    explicit MessageEvent(Message message);
    ~MessageEvent() override;

    // The event type, registered with Qt once.
    static QEvent::Type eventType();

    Message& message() { return m_message; }

private:
    Message m_message;
};

// Queues message for receiver and returns at once. The receiver's event() hands it to onMessage
// (see MessageWindow) once, after the current command has returned to the event loop. The message
// and its payload are freed after delivery, and also when the receiver is destroyed first or is
// not a MessageReceiver. receiver null: the message is freed at once and false returned.
bool postMessage(QObject* receiver, Message message);
bool postMessage(QObject* receiver, unsigned id, std::intptr_t wParam = 0, std::intptr_t lParam = 0,
                 Payload payload = {});

// Handles message in receiver at once and returns its result; 0 when receiver is null.
std::intptr_t sendMessage(MessageReceiver* receiver, Message& message);
std::intptr_t sendMessage(MessageReceiver* receiver, unsigned id, std::intptr_t wParam = 0,
                          std::intptr_t lParam = 0, Payload payload = {});

} // namespace framework
