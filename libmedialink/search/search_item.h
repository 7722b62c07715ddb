#pragma once
// Decoding of one found-file frame (sub-head and _tagSrchFileItem) and the
// _tagGPSFile record built from it.
#include "base/search_records.h"

#include <cstddef>
#include <cstdint>
#include <optional>

struct SrchItem {
    uint32_t kind = 0;          // second word of the sub-head
    _tagSrchFileItem item{};
};

// The sub-head words and the data after them, as the receive bases hand a
// type-16 frame over; nullopt when fewer bytes arrived than an item needs.
std::optional<SrchItem> DecodeSrchItem(const uint8_t* words, const uint8_t* data, size_t length);

// What the search adds to an item.
struct SrchItemContext {
    bool deviceSearch = false;
    int year = 0;               // device search: the request's (begin) date
    int month = 0;
    int day = 0;
    const char* devId = "";     // the searched device id
    bool lengthInKB = false;    // RecSearchMBSize: the length shifted right by 10
};

// The record handed to the file callback; bytes not set are zero.
void BuildGPSFile(const _tagSrchFileItem& item, const SrchItemContext& context, _tagGPSFile& out);

// A fixed-width text field as a string: up to its first 0 or its width.
std::string SrchFieldText(const char* field, size_t width);
