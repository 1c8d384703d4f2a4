#pragma once

#include <QObject>
#include <QPointer>

// A non-owning pointer to a delegate interface. When the delegate is also a QObject it is
// watched, so a delegate that has been destroyed reads as null instead of dangling.
template <class T>
class DelegatePtr {
public:
    DelegatePtr() = default;
    DelegatePtr(T *delegate) { *this = delegate; } // NOLINT: plain assignment is the point

    DelegatePtr &operator=(T *delegate)
    {
        m_ptr = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_watched = m_object != nullptr;
        return *this;
    }

    T *get() const { return (m_watched && m_object.isNull()) ? nullptr : m_ptr; }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T *m_ptr = nullptr;
    QPointer<QObject> m_object;
    bool m_watched = false;
};
