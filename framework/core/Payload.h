// An owned value of any type (move-only types included) carried by a window message.
#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace framework {

// Holds at most one value; the value is destroyed with the Payload (that is, when the message
// that carries it has been delivered or dropped). Not copyable.
class Payload
{
public:
    Payload() = default;

    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Payload>>>
    Payload(T&& value) // NOLINT(google-explicit-constructor): payloads are written as plain values
        : m_holder(std::make_unique<HolderOf<std::decay_t<T>>>(std::forward<T>(value)))
    {
    }

    Payload(Payload&&) noexcept = default;
    Payload& operator=(Payload&&) noexcept = default;
    Payload(const Payload&) = delete;
    Payload& operator=(const Payload&) = delete;

    bool hasValue() const { return m_holder != nullptr; }

    // The value when it is of exactly type T, else nullptr.
    template <class T> T* get()
    {
        if (!m_holder || m_holder->type() != typeid(T))
            return nullptr;
        return &static_cast<HolderOf<T>*>(m_holder.get())->value;
    }

    void reset() { m_holder.reset(); }

private:
    struct Holder
    {
        virtual ~Holder() = default;
        virtual const std::type_info& type() const = 0;
    };
    template <class T> struct HolderOf final : Holder
    {
        template <class U> explicit HolderOf(U&& v) : value(std::forward<U>(v)) {}
        const std::type_info& type() const override { return typeid(T); }
        T value;
    };

    std::unique_ptr<Holder> m_holder;
};

} // namespace framework
