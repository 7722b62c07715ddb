#pragma once
// Mirror mode of a picture: the bit set a decoder takes (AVDEC_SetMirrorMode).
constexpr int kMirrorFlipLeftRight = 0x01;
constexpr int kMirrorRotate180 = 0x02;
constexpr int kMirrorRotate90 = 0x04;
constexpr int kMirrorRotate270 = 0x08;
constexpr int kMirrorFlipUpsideDown = 0x10;
constexpr int kMirrorStretch = 0x20;
