#pragma once
// Base of the model's objects behind handles. Callers tell the kinds of
// handle apart by class name: "CDevBase", "CDevVORU", "CDevDvs",
// "CVehicleBase", "CDevGroup".
#include "libdeskbase/deskbase_api.h"

#include <cstring>

struct DESKBASE_API CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;

    // True when this class is `base` or derives from it.
    bool IsDerivedFrom(const CRuntimeClass* base) const
    {
        for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
            if (c == base)
                return true;
        return false;
    }
};

class DESKBASE_API CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const = 0;
    virtual void Serialize() {}

    bool IsKindOf(const CRuntimeClass* base) const { return GetRuntimeClass()->IsDerivedFrom(base); }
    const char* GetClassName() const { return GetRuntimeClass()->m_lpszClassName; }
};

// In a class body: the class's run-time class information.
#define DESKBASE_DECLARE_RUNTIME_CLASS()                              \
public:                                                               \
    static const CRuntimeClass* RuntimeClass();                       \
    const CRuntimeClass* GetRuntimeClass() const override { return RuntimeClass(); }

// In the class's .cpp; base is a class with its own information, or void
// for a class directly under CObject.
#define DESKBASE_IMPLEMENT_RUNTIME_CLASS(T, BASE_INFO)               \
    const CRuntimeClass* T::RuntimeClass()                            \
    {                                                                 \
        static const CRuntimeClass info{#T, BASE_INFO};               \
        return &info;                                                 \
    }
