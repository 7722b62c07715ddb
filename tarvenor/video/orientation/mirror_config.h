#pragma once
// The operator's choice of rotation, flip and stretch per vehicle channel,
// kept in "Mirroring.ini" of the user's Preview folder (never the program
// folder) and given to every cell that opens the channel as its mirror mode.
// Active only while setting 208 (MirrorEnable) is on. Quarter turns need a
// drawing surface that rotates (VIDEODRAW_IsSupport) and setting 127
// (IsForceDdraw) off; a half turn always applies.
//
// Sections, keyed "<vehicle id>_<channel>": "ROTATE" degrees (90, 180, 270),
// "FLIP" "H" or "V", "RATIO" "1"; a key is deleted for none. An older
// "CONFIG" value (1 flip left-right, 2 half turn) is moved over when read.
#include "controls/skin/static_object.h"

#include <functional>
#include <mutex>
#include <string>

class CMirrorConfig : public CStaticObject<CMirrorConfig> {
public:
    // The file in the Preview folder of the logged-in operator, placed on
    // first use (while no operator folder is known, reads give nothing and
    // writes are not kept).
    CMirrorConfig();
    // A given file (tests).
    explicit CMirrorConfig(std::string filePath);
    virtual ~CMirrorConfig() = default;

    // 0 while setting 208 is off; else ReadFlip | ReadRotate | ReadRatio.
    int GetMirrorMode(int vehicleId, int channel);
    int ReadRotate(int vehicleId, int channel);
    int ReadFlip(int vehicleId, int channel);
    int ReadRatio(int vehicleId, int channel);
    // Each writes its part of the bits given; no part deletes the key.
    void WriteRotate(int vehicleId, int channel, int bits);
    void WriteFlip(int vehicleId, int channel, int bits);
    void WriteRatio(int vehicleId, int channel, int bits);

    // The rotation bits of degrees on this drawing surface: quarter turns
    // only where the surface can turn pictures, otherwise only the half turn.
    int RotateBitsOf(int degrees);
    // Degrees of rotation bits (90 wins over 180, 180 over 270); 0 for none.
    static int DegreesOf(int bits);

    // Whether the drawing surface can turn a picture by a quarter turn
    // (default: VIDEODRAW_IsSupport); tests give another surface.
    void SetRotationSupport(std::function<int()> support);
    // The file; empty while it cannot be placed.
    std::string GetFilePath();

private:
    void MigrateOldChoice(int vehicleId, int channel, int oldValue);

    std::mutex m_pathLock;
    std::string m_path;
    bool m_fixedPath = false;
    std::function<int()> m_rotationSupport;
};
