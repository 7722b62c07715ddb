#pragma once
// The text notice that tells a terminal where to download an uploaded
// upgrade file: the file and version names taken from the chosen path, the
// download address, and the XML document with its values escaped. Which
// send command carries it follows the server's application information;
// a notice longer than that command carries is refused, never cut.
#include <cstdint>
#include <string>

namespace upgrade_notice {

// The text after the last "/" once every backslash is turned into "/";
// empty when there is none.
std::wstring FileNameOf(std::wstring path);
// From the "V" of the first "_V" up to the next "_"; empty when either is missing.
std::wstring VersionOf(const std::wstring& fileName);

struct Server {
    std::string appAddress;     // address text of the application information (may be empty)
    int32_t webPort = 0;        // its web server port
    std::wstring dirAddress;    // the directory server's connection address
    std::wstring webUrl;        // "http://host:port/" of the web base address
};

struct Fields {
    std::wstring fileName;
    std::wstring version;
    std::wstring url;
    std::wstring ip;
    int32_t port = 0;
    std::wstring userName;
    std::wstring password;
};

// The notice's fields for a file name and the device account.
Fields MakeFields(const std::wstring& fileName, const Server& server, const std::wstring& userName,
                  const std::wstring& password);
// "&", "<", ">", quotes and apostrophes as XML entities.
std::wstring XmlEscape(const std::wstring& text);
// <Message><FileName>…</FileName>…<Pwd>…</Pwd></Message>, no header, no line breaks.
std::wstring BuildXml(const Fields& fields);

// The send command by bytes 296 and 297 of the application information.
enum class Way { Ansi, Utf8, AnsiMore };
Way ChooseWay(uint8_t byte296, uint8_t byte297);
// The most bytes each command carries.
size_t WayLimit(Way way);
// The notice as the command's bytes; false when it is longer than the
// command carries (the notice is then not sent).
bool Encode(const std::wstring& xml, Way way, std::string& bytes);

// Language id of a device that was not notified.
constexpr int kTextNotNotified = 40057;

} // namespace upgrade_notice
