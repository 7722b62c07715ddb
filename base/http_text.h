#pragma once
// Building and reading the plain HTTP/1.1 texts of the HTTP command sessions.
// Received texts are taken with their length, so nothing reads past the bytes
// that arrived.
#include <ctime>
#include <string>
#include <string_view>

// Builds the request for /number1/number2?query: a POST carrying body when
// body is non-empty, else a GET. Returns the length of the terminated text in
// buffer (cut at size). A query holding CR or LF is refused: returns 0 and
// leaves an empty text.
int HttpBuildRequest(char* buffer, int size, int number1, int number2, const char* query, const char* body);
// Same with a given Date line (as HttpDateHeader makes it).
int HttpBuildRequest(char* buffer, int size, int number1, int number2, const char* query, const char* body,
                     std::string_view dateLine);

// "Date: Tue, Jul 30 2013 08:05:09 GMT\r\n" for now (or for when), in UTC,
// with English names whatever the locale.
std::string HttpDateHeader();
std::string HttpDateHeader(time_t when);

// True when "Content-Length:" occurs in text.
bool HttpHasContentLength(std::string_view text);

// The value after "Content-Length:" up to the next CR LF, blanks trimmed: its
// decimal value when it is all digits (empty counts as 0), else 0. 0 without
// the header, without a CR LF after it, or when the value does not fit an int.
int HttpContentLength(std::string_view text);

// text is everything received so far. 0 until the blank line has arrived; then
// 1 without Content-Length, else 1 once the announced body is all there.
int HttpIsComplete(std::string_view text);

// 0 when text holds no "HTTP/". Otherwise returns 1 and sets status to 200 when
// the status line (the line starting with "HTTP/") carries code 200, else 400.
// body is set only when a Content-Length above 0 is present, a blank line
// follows "HTTP/" and that many bytes have arrived after it; else left as is.
int HttpParseReply(std::string_view text, int& status, std::string& body);
