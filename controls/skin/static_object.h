#pragma once
// Holder of a process-wide object: built on first use, destroyed at exit.
// A class derives from CStaticObject<Self> and is reached through GetInstance().

template <class T>
class CStaticObject {
public:
    // Never null.
    static T* GetInstance()
    {
        static T instance;
        return &instance;
    }

protected:
    CStaticObject() = default;
    ~CStaticObject() = default;
    CStaticObject(const CStaticObject&) = delete;
    CStaticObject& operator=(const CStaticObject&) = delete;
};
