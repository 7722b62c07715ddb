// Makes the device-tree and device-state bitmaps of the common theme folder
// (dist/Theme/Common/): tree root and group, video channel states, the ten
// state pictures of each of the 13 vehicle icon types, and the user icons of
// the regional-standard tree. 16 x 16, 24-bit, white is the transparent
// colour. Run once by hand; the results are kept in the repository. Not part
// of the build.
//
//   g++ -std=c++20 -O2 theme_device_images.cpp $(wx-config --cxxflags --libs) -o theme_device_images
//   ./theme_device_images <repo>/dist/Theme/Common/
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int kSize = 16;

struct Rgb {
    unsigned char r, g, b;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kOutline{40, 40, 40};

// A white (transparent) picture with the shape's pixels painted: pixel(x, y,
// colour) sets the colour of a pixel inside the shape and answers true.
wxImage Paint(const std::function<bool(int, int, Rgb&)>& pixel)
{
    wxImage image(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Rgb c = kWhite;
            pixel(x, y, c);
            image.SetRGB(x, y, c.r, c.g, c.b);
        }
    return image;
}

bool InRect(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

bool OnRectEdge(int x, int y, int x0, int y0, int x1, int y1)
{
    return InRect(x, y, x0, y0, x1, y1) && (x == x0 || x == x1 || y == y0 || y == y1);
}

bool InCircle(int x, int y, double cx, double cy, double r)
{
    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    return dx * dx + dy * dy <= r * r;
}

// Tree root: a small globe.
wxImage Root()
{
    return Paint([](int x, int y, Rgb& c) {
        if (!InCircle(x, y, 8, 8, 7))
            return false;
        const bool line = x == 7 || y == 7 || (InCircle(x, y, 8, 8, 7) && !InCircle(x, y, 8, 8, 6));
        c = line ? Rgb{20, 70, 140} : Rgb{90, 160, 230};
        return true;
    });
}

// Group: a folder.
wxImage Group()
{
    return Paint([](int x, int y, Rgb& c) {
        if (InRect(x, y, 1, 3, 6, 4) || InRect(x, y, 1, 4, 14, 13)) {
            const bool edge = OnRectEdge(x, y, 1, 4, 14, 13) || (y == 3 && InRect(x, y, 1, 3, 6, 3));
            c = edge ? Rgb{150, 110, 20} : Rgb{240, 200, 80};
            return true;
        }
        return false;
    });
}

// Video channel: a camera body and lens in the state's colour, with an
// optional mark (a dot for recording, a cross for a failed recording).
enum class ChannelMark { None, Dot, Cross };

wxImage Channel(Rgb body, ChannelMark mark)
{
    return Paint([=](int x, int y, Rgb& c) {
        if (mark == ChannelMark::Dot && InCircle(x, y, 13, 3, 2.5)) {
            c = {220, 30, 30};
            return true;
        }
        if (mark == ChannelMark::Cross && InRect(x, y, 9, 0, 15, 6) && (x - 9 == y || 15 - x == y)) {
            c = {200, 0, 0};
            return true;
        }
        if (InRect(x, y, 1, 5, 10, 12)) {
            c = OnRectEdge(x, y, 1, 5, 10, 12) ? kOutline : body;
            return true;
        }
        // Lens: a trapezoid to the right.
        if (x >= 11 && x <= 14 && y >= 7 - (x - 11) / 2 && y <= 10 + (x - 11) / 2) {
            c = kOutline;
            return true;
        }
        return false;
    });
}

// Vehicle of icon type t in a state colour: types differ in body length,
// height and cab, so that they can be told apart in the tree.
wxImage Vehicle(int type, Rgb body)
{
    const int kind = (type - 1) % 4;       // car, van, truck, bus
    const int shade = (type - 1) / 4;      // 0-3: stripe variant
    const int top = kind == 0 ? 6 : kind == 1 ? 4 : 3;
    const int cab = kind == 2 ? 10 : 15;   // trucks have a separate cab
    return Paint([=](int x, int y, Rgb& c) {
        // Wheels.
        if (InCircle(x, y, 4, 13, 2) || InCircle(x, y, 12, 13, 2)) {
            c = kOutline;
            return true;
        }
        const bool inBody = kind == 0 ? (InRect(x, y, 1, 8, 14, 11) || InRect(x, y, 4, top, 11, 8))
                                      : InRect(x, y, 1, top, 14, 11);
        if (!inBody)
            return false;
        const bool edge = y == 11 || x == 1 || x == 14 || y == top || (kind == 0 && y == 8 && (x < 4 || x > 11));
        if (edge || (kind == 2 && x == cab)) {
            c = kOutline;
            return true;
        }
        // Windows along the top, a stripe per variant.
        const bool window = y == top + 1 && x % 3 != 0 && kind != 2;
        const bool stripe = shade > 0 && y == 10 - (shade - 1) && x > 1 && x < 14;
        const Rgb dark{static_cast<unsigned char>(body.r / 2), static_cast<unsigned char>(body.g / 2),
                       static_cast<unsigned char>(body.b / 2)};
        c = window ? Rgb{200, 230, 250} : stripe ? dark : body;
        return true;
    });
}

// A person: head and shoulders.
wxImage User(Rgb body)
{
    return Paint([=](int x, int y, Rgb& c) {
        if (InCircle(x, y, 8, 5, 3.2) || (y >= 9 && y <= 14 && InCircle(x, y, 8, 15, 6.5))) {
            const bool edge = !(InCircle(x, y, 8, 5, 2.2) || (y >= 10 && y <= 13 && InCircle(x, y, 8, 15, 5.5)));
            c = edge ? kOutline : body;
            return true;
        }
        return false;
    });
}

bool Save(const wxImage& image, const std::string& path)
{
    const bool ok = image.SaveFile(path, wxBITMAP_TYPE_BMP);
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder ending in />\n", argv[0]);
        return 2;
    }
    wxInitializer init;
    const std::string out = argv[1];
    bool ok = true;
    ok &= Save(Root(), out + "root.bmp");
    ok &= Save(Group(), out + "group.bmp");
    ok &= Save(Channel({170, 170, 170}, ChannelMark::None), out + "chn_normal.bmp");
    ok &= Save(Channel({230, 60, 50}, ChannelMark::None), out + "chn_alarm.bmp");
    ok &= Save(Channel({90, 170, 90}, ChannelMark::Dot), out + "chn_recording.bmp");
    ok &= Save(Channel({60, 180, 70}, ChannelMark::None), out + "chn_videoing.bmp");
    ok &= Save(Channel({170, 170, 170}, ChannelMark::Cross), out + "chn_record_faild.bmp");

    // One picture per state; the state colours.
    const std::pair<const char*, Rgb> states[] = {
        {"alarm", {225, 40, 40}},     {"offline", {150, 150, 150}},  {"online", {40, 170, 60}},
        {"parkaccon", {60, 120, 220}}, {"stopaccoff", {90, 90, 90}}, {"stopaccon", {240, 150, 30}},
        {"IOName", {150, 70, 190}},
    };
    for (int type = 1; type <= 13; ++type)
        for (const auto& [name, colour] : states)
            ok &= Save(Vehicle(type, colour), out + std::to_string(type) + "_" + name + ".bmp");

    ok &= Save(User({150, 150, 150}), out + "chuan_user.bmp");
    ok &= Save(User({40, 170, 60}), out + "chuan_user_online.bmp");
    return ok ? 0 : 1;
}
