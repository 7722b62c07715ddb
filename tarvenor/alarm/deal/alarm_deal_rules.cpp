// The alarm handling window's decisions.
#include "tarvenor/alarm/deal/alarm_deal_rules.h"

#include <json/json.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace alarm_deal {

// Holds the handling window's decisions as functions that work on their arguments alone and keep
// no state. One group covers the display: the alarm's text lines, button states, count text and
// row moves. The other builds the confirmation request's JSON and sorts its result into an outcome
// that ApplyConfirmResult acts on.
std::wstring AlarmLines(const std::vector<DealColumn>& columns, const std::function<std::wstring(int column)>& cellText)
{
    std::wstring lines;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].width == 0)
            continue;
        // The index passed on is the column's own, not the line's: widths 80, 0, 60 give two
        // lines, from columns 0 and 2.
        lines += columns[i].header + L":" + cellText(static_cast<int>(i)) + L"\r\n";
    }
    return lines;
}

DealButtons DecideButtons(const DealFacts& facts)
{
    DealButtons buttons;
    const bool hasRows = facts.hasList && facts.rows > 0;
    buttons.previous = facts.hasList && facts.row > 0;
    buttons.next = hasRows && facts.row < facts.rows - 1;
    // Without a record both buttons stay disabled and keep their default captions, while removing
    // needs no more than a row.
    if (hasRows && facts.hasRecord) {
        buttons.confirmTextId = facts.confirmed ? kTextConfirmed : kTextConfirm;
        buttons.confirm = !facts.confirmed;
        buttons.handleTextId = facts.handled ? kTextHandled : kTextHandle;
        buttons.handle = !facts.handled;
    }
    buttons.remove = hasRows;
    return buttons;
}

std::wstring CountText(const std::wstring& label, bool hasList, int row, int rows)
{
    if (!hasList)
        return std::wstring();
    return label + L":" + std::to_wstring(row + 1) + L"/" + std::to_wstring(rows);
}

int ClampRow(int index, int rows)
{
    const int last = rows - 1;
    // Covers an empty list too: with no rows last is -1, and std::clamp must not get an upper
    // bound below its lower one. With 5 rows, index 9 becomes 4 and -1 becomes 0.
    if (last < 1)
        return 0;
    return std::clamp(index, 0, last);
}

int PreviousRow(bool hasList, int row) { return hasList && row > 0 ? row - 1 : row; }

// On the last row, or with no rows, the row stays as it is: row 4 of 5 fails 4 < 4.
int NextRow(int row, int rows) { return row < rows - 1 ? row + 1 : row; }

std::string ConfirmHead(const std::string& deviceNumber, const std::string& session)
{
    Json::Value head(Json::objectValue);
    head["Command"] = kConfirmCommand;
    head["DevIDNO"] = deviceNumber;
    head["Session"] = session.substr(0, kSessionChars);
    std::string text = Json::FastWriter().write(head);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string ConfirmBody()
{
    Json::Value body(Json::objectValue);
    body["ALTY"] = 1;
    body["MSGID"] = 0;
    return Json::FastWriter().write(body);
}

namespace {

// "Error" as a number or as a decimal text; 0 when missing or neither.
int ErrorCodeOf(const Json::Value& reply)
{
    // The object test comes first because isMember may not be called on an array or a plain value.
    if (!reply.isObject() || !reply.isMember("Error"))
        return 0;
    const Json::Value& error = reply["Error"];
    if (error.isInt())
        return error.asInt();
    if (error.isNumeric()) {
        const double value = error.asDouble();
        // A number outside the int range must not be cast, so 3000000000 gives 0; a fraction such
        // as 3.7 is cut to 3.
        return value > INT_MIN && value < INT_MAX ? static_cast<int>(value) : 0;
    }
    if (error.isString())
        return static_cast<int>(std::strtol(error.asCString(), nullptr, 10));
    return 0;
}

} // namespace

ConfirmOutcome ReadConfirmResult(int result, const std::optional<std::string>& content)
{
    ConfirmOutcome outcome;
    // Code 0 settles the matter before the content is looked at, so a confirmed alarm needs no
    // reply text.
    if (result == 0) {
        outcome.kind = ConfirmOutcome::kConfirmed;
        return outcome;
    }
    if (!content) {
        outcome.kind = ConfirmOutcome::kFailed;
        return outcome;
    }
    Json::Value reply;
    Json::Reader reader;
    // Text that is not JSON keeps the default kNothing, so no message is shown.
    if (!reader.parse(*content, reply, false))
        return outcome;
    outcome.kind = ConfirmOutcome::kServerError;
    // Any reply that parses counts as a server error, with code 0 when it has no usable "Error".
    outcome.errorCode = ErrorCodeOf(reply);
    return outcome;
}

} // namespace alarm_deal
