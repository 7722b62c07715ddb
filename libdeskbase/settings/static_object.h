#pragma once
// Holder of the library's process-wide objects.
//
// The controls library's CStaticObject<T> (built on first use, one object per
// module) stays the holder of the controls' own classes. For a class of this
// library the holder is a specialization of the same template whose instance
// is the static data member m_Instance: defined once in libdeskbase.so,
// exported as data and built while the library loads, in the order set in
// library_objects.cpp. The program and every plug-in that link libdeskbase.so
// therefore see one object, and GetInstance() only returns its address.
//
// Publishing a class: right after its declaration (or after a forward
// declaration, when the class derives from its own holder) the class's
// header writes
//     DESKBASE_STATIC_OBJECT(CMgrConfig)
// Every user must see that line before naming CStaticObject<CMgrConfig>, so
// put it in the header that declares the class. The definition
// (DESKBASE_DEFINE_STATIC_OBJECT) is written only in library_objects.cpp.
#include "controls/skin/static_object.h"
#include "libdeskbase/deskbase_api.h"

#include <type_traits>

// A class T is one of the library's when a declaration
// DeskbaseStaticObjectTag(std::type_identity<T>) is visible (found by
// argument-dependent lookup at the first use of CStaticObject<T>). Being a
// declaration, it may be repeated, so DESKBASE_STATIC_OBJECT may appear in
// more than one header for the same class.
void DeskbaseStaticObjectTag();
template <class T>
concept DeskbaseStaticObject = requires { DeskbaseStaticObjectTag(std::type_identity<T>{}); };

template <class T>
    requires DeskbaseStaticObject<T>
class DESKBASE_API CStaticObject<T> {
public:
    CStaticObject() = default;
    ~CStaticObject() = default;
    CStaticObject(const CStaticObject&) {}
    // Copying a holder copies nothing.
    CStaticObject& operator=(const CStaticObject&) { return *this; }

    // The address of the one instance. Never null, no lock, creates nothing.
    // Always inlined: inline members are not exported, and an unoptimised
    // caller outside the library would otherwise look for a symbol.
    [[gnu::always_inline]] static T* GetInstance() noexcept { return &m_Instance; }

    static T m_Instance;
};

// In the class's header, at namespace scope (global namespace).
#define DESKBASE_STATIC_OBJECT(T)                                  \
    void DeskbaseStaticObjectTag(std::type_identity<T>);           \
    template <>                                                    \
    DESKBASE_API T CStaticObject<T>::m_Instance;                   \
    extern template class CStaticObject<T>

// Only in library_objects.cpp: the definitions, in construction order. init
// is the instance's initialiser, a prvalue of T (library_objects.cpp passes
// the one that records the object in the construction log).
#define DESKBASE_DEFINE_STATIC_OBJECT(T, init)  \
    template <>                                 \
    T CStaticObject<T>::m_Instance = init;      \
    template class CStaticObject<T>
