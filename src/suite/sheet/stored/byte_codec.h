// The bytes of the stored workbook form: little-endian fixed numbers, unsigned LEB128 varints, texts as
// their length and their UTF-8 bytes, and the walkers that encode the document model's records by their
// field lists (record_fields.h) in the same terms. Reading trusts nothing: every count is held against the
// bytes that remain, every text must be UTF-8, every flag must be one that the writer writes, and any
// other byte stops the reading as damaged.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/variant.h"
#include "suite/sheet/model/record_fields.h"

namespace torvane::suite::stored {

[[noreturn]] void Damaged(std::string_view detail);

class ByteWriter {
public:
    void Byte(uint8_t value) { out_.push_back(value); }
    void Fixed(uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void Varint(uint64_t value) {
        for (; value >= 0x80; value >>= 7) out_.push_back(static_cast<uint8_t>(value | 0x80));
        out_.push_back(static_cast<uint8_t>(value));
    }
    void Signed(int64_t value) { Varint((static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63)); }
    void Text(std::string_view text) {
        Varint(text.size());
        out_.insert(out_.end(), text.begin(), text.end());
    }
    void PatchFixed(size_t at, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out_[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    Bytes& Out() { return out_; }

private:
    Bytes out_;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes, uint16_t version = 0) : bytes_(bytes), version_(version) {}

    // The stored version that the bytes were written in, which says which fields they hold.
    uint16_t Version() const { return version_; }

    bool AtEnd() const { return at_ == bytes_.size(); }
    uint8_t Byte() {
        if (at_ >= bytes_.size()) Damaged("unexpected end");
        return bytes_[at_++];
    }
    uint64_t Fixed(int bytes) {
        if (bytes_.size() - at_ < static_cast<size_t>(bytes)) Damaged("unexpected end");
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= uint64_t(bytes_[at_ + i]) << (8 * i);
        at_ += bytes;
        return value;
    }
    uint64_t Varint() {
        if (at_ < bytes_.size() && bytes_[at_] < 0x80) return bytes_[at_++];  // most counts and steps
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t byte = Byte();
            value |= uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return value;
        }
        Damaged("number too long");
    }
    int64_t Signed() {
        const uint64_t zigzag = Varint();
        return static_cast<int64_t>(zigzag >> 1) ^ -static_cast<int64_t>(zigzag & 1);
    }
    int32_t Int32() {
        const int64_t value = Signed();
        if (value < INT32_MIN || value > INT32_MAX) Damaged("number out of range");
        return static_cast<int32_t>(value);
    }
    // A count of items each taking at least one byte, so that a damaged count cannot ask for more than
    // the content holds.
    size_t Count() {
        const uint64_t count = Varint();
        if (count > bytes_.size() - at_) Damaged("count beyond the content");
        return static_cast<size_t>(count);
    }
    int32_t Step(int32_t from, int32_t limit) {
        const uint64_t step = Varint();
        if (step == 0 || step > uint64_t(limit - from)) Damaged("cell out of order or beyond the sheet");
        return from + static_cast<int32_t>(step);
    }
    std::string Text();
    // The text where it stands in the content, checked as Text checks it.
    std::string_view TextView();
    // A text that may hold any bytes (a kept part).
    std::string Blob();

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    uint16_t version_ = 0;
};

// The walkers over the field lists. Strings are texts; an optional has a byte before it (0 when it is
// not there); booleans are 0 absent, 1 false, 2 true; whole numbers are zigzag varints; other numbers are
// 8-byte doubles; a list is its count and its items.
class RecordWriter {
public:
    static constexpr bool kReading = false;
    explicit RecordWriter(ByteWriter& out) : out_(out) {}

    // Whether the fields that follow are in the content; what is written is always of the latest version.
    static bool Since(uint16_t) { return true; }
    void KeptElement(const char*, const std::string& field) { out_.Text(field); }

    void Attribute(const char*, const std::string& field) { out_.Text(field); }
    void Attribute(const char*, const std::optional<bool>& field) { out_.Byte(field ? (*field ? 2 : 1) : 0); }
    void Attribute(const char*, const std::optional<int32_t>& field) {
        out_.Byte(field ? 1 : 0);
        if (field) out_.Signed(*field);
    }
    void Attribute(const char*, const std::optional<double>& field) {
        out_.Byte(field ? 1 : 0);
        if (field) out_.Fixed(std::bit_cast<uint64_t>(*field), 8);
    }
    void Attribute(const char*, int32_t field) { out_.Signed(field); }
    void Attribute(const char*, bool field) { out_.Byte(field ? 1 : 0); }
    void Blob(const std::string& field) { out_.Text(field); }
    template <class T>
    void Value(const char* name, const T& field) {
        Attribute(name, field);
    }
    template <class T, class Bare>
    void Value(const char* name, const T& field, Bare) {
        Attribute(name, field);
    }
    void TextElement(const char* name, const std::string& field) { Attribute(name, field); }
    void Texts(const char*, const std::vector<std::string>& list) {
        out_.Varint(list.size());
        for (const std::string& text : list) out_.Text(text);
    }
    void Pairs(const std::vector<std::pair<std::string, std::string>>& list) {
        out_.Varint(list.size());
        for (const auto& [first, second] : list) {
            out_.Text(first);
            out_.Text(second);
        }
    }
    void ExternalTarget(const std::string& field) { out_.Text(field); }

    template <class R>
    void Record(const char*, const R& record) {
        Fields(*this, const_cast<R&>(record));  // writing only reads the record
    }
    template <class R>
    void Record(const char* name, const std::optional<R>& record) {
        out_.Byte(record ? 1 : 0);
        if (record) Record(name, *record);
    }
    template <class R>
    void Records(const char* name, const std::vector<R>& list) {
        out_.Varint(list.size());
        for (const R& record : list) Record(name, record);
    }
    template <class R>
    void CountedRecords(const char* name, const std::vector<R>& list) {
        Records(name, list);
    }

private:
    ByteWriter& out_;
};

class RecordReader {
public:
    static constexpr bool kReading = true;
    explicit RecordReader(ByteReader& in) : in_(in) {}

    bool Since(uint16_t version) const { return in_.Version() >= version; }
    void KeptElement(const char*, std::string& field) { field = in_.Text(); }

    void Attribute(const char*, std::string& field) { field = in_.Text(); }
    void Attribute(const char*, std::optional<bool>& field) {
        switch (in_.Byte()) {
            case 0: field.reset(); break;
            case 1: field = false; break;
            case 2: field = true; break;
            default: Damaged("unknown flag");
        }
    }
    void Attribute(const char*, std::optional<int32_t>& field) {
        field.reset();
        if (Present()) field = in_.Int32();
    }
    void Attribute(const char*, std::optional<double>& field) {
        field.reset();
        if (!Present()) return;
        const double number = std::bit_cast<double>(in_.Fixed(8));
        if (!std::isfinite(number)) Damaged("a number that is no number");
        field = number;
    }
    void Attribute(const char*, int32_t& field) { field = in_.Int32(); }
    void Attribute(const char*, bool& field) { field = Present(); }
    void Blob(std::string& field) { field = in_.Blob(); }
    template <class T>
    void Value(const char* name, T& field) {
        Attribute(name, field);
    }
    template <class T, class Bare>
    void Value(const char* name, T& field, Bare) {
        Attribute(name, field);
    }
    void TextElement(const char* name, std::string& field) { Attribute(name, field); }
    // Lists grow as their items are read, so that a damaged count makes no room beyond what the
    // content holds.
    void Texts(const char*, std::vector<std::string>& list) {
        list.clear();
        for (size_t count = in_.Count(); count > 0; --count) list.push_back(in_.Text());
    }
    void Pairs(std::vector<std::pair<std::string, std::string>>& list) {
        list.clear();
        for (size_t count = in_.Count(); count > 0; --count) {
            std::string first = in_.Text();
            list.emplace_back(std::move(first), in_.Text());
        }
    }
    void ExternalTarget(std::string& field) { field = in_.Text(); }

    template <class R>
    void Record(const char*, R& record) {
        Fields(*this, record);
    }
    template <class R>
    void Record(const char* name, std::optional<R>& record) {
        record.reset();
        if (Present()) Record(name, record.emplace());
    }
    template <class R>
    void Records(const char* name, std::vector<R>& list) {
        list.clear();
        for (size_t count = in_.Count(); count > 0; --count) Record(name, list.emplace_back());
    }
    template <class R>
    void CountedRecords(const char* name, std::vector<R>& list) {
        Records(name, list);
    }

private:
    bool Present() {
        const uint8_t byte = in_.Byte();
        if (byte > 1) Damaged("unknown flag");
        return byte == 1;
    }

    ByteReader& in_;
};

}  // namespace torvane::suite::stored
