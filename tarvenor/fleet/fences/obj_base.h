#pragma once
// Base of the objects a CObjPoolEx hands out: a type number the factory sets
// and hooks that run when the object is taken from and given back to its pool.
class CObjBase {
public:
    CObjBase() = default;
    virtual ~CObjBase() = default;
    CObjBase(const CObjBase&) = delete;
    CObjBase& operator=(const CObjBase&) = delete;

    // Non-zero when the object may be handed out.
    virtual int OnTake() { return 1; }
    virtual int OnRelease() { return 1; }
    virtual void SetType(int type) { m_nType = type; }
    virtual int GetType() const { return m_nType; }

private:
    int m_nType = 0;
};
