#pragma once
// The common root of every object an export hands out as a handle. Handles
// travel as this root, so each export can ask whether a handle is of its own
// family and refuse one of another.
class CMediaHandle {
public:
    virtual ~CMediaHandle() = default;
};
