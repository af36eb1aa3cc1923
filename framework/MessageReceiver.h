// The interface of a window that handles messages by number, and a mixin that receives posted ones.
#pragma once

#include "framework/core/Message.h"

#include <QEvent>
#include <cstdint>
#include <utility>

namespace framework {

class MessageReceiver
{
public:
    virtual ~MessageReceiver() = default;
    // Handles one message; the result is what a sender receives (0 for messages not handled).
    virtual std::intptr_t onMessage(Message& message) = 0;
};

// Delivers e to receiver when it is a posted message; false for any other event.
bool deliverMessage(QEvent* e, MessageReceiver& receiver);

// A Qt window class that receives posted messages: MessageWindow<QMainWindow>, MessageWindow<QWidget>.
template <class Base> class MessageWindow : public Base, public MessageReceiver
{
public:
    using Base::Base;

    std::intptr_t onMessage(Message&) override { return 0; }

protected:
    bool event(QEvent* e) override
    {
        if (deliverMessage(e, *this))
            return true;
        return Base::event(e);
    }
};

} // namespace framework
