/*
 * Packs one text into a framed binary record and unpacks it again. Write encodes the text and
 * hands the bytes to the platform's data-file writer; Read fetches the bytes and passes them to
 * Decode. Decode pulls its fields through a Reader whose offset only moves forward, so the order
 * of its calls is the file layout and must mirror the order in which Encode appends.
 */
#include "framework/core/StringRecordFile.h"

#include <cstdint>

#include "platform/core/DataFile.h"

namespace Helpers {
namespace {

constexpr std::uint8_t kHeaderRecord = 0;
constexpr std::uint8_t kStringRecord = 6;
constexpr std::uint8_t kEndRecord = 11;

// Shifts an unsigned copy, so the sign plays no part: -1 becomes four FF bytes, and 1 becomes 01
// 00 00 00.
void PutInt32(std::string& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

/// Reads from `bytes` at `offset`, advancing it; false when the bytes run out.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : _bytes(bytes) {}
  bool Byte(std::uint8_t& out) {
    if (_offset >= _bytes.size()) return false;
    out = static_cast<std::uint8_t>(_bytes[_offset++]);
    return true;
  }
  bool Int32(std::int32_t& out) {
    std::uint32_t bits = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      std::uint8_t byte;
      if (!Byte(byte)) return false;
      bits |= static_cast<std::uint32_t>(byte) << shift;
    }
    out = static_cast<std::int32_t>(bits);
    return true;
  }
  /// A length of at most five 7-bit groups, as the format allows (below 2^31).
  bool Length(std::uint32_t& out) {
    out = 0;
    for (int group = 0; group < 5; ++group) {
      std::uint8_t byte;
      if (!Byte(byte)) return false;
      // The lowest group comes first: for the bytes AC 02, 0x2C gives 44 and 2 << 7 adds 256,
      // making 300.
      out |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * group);
      if ((byte & 0x80) == 0) return out <= 0x7FFFFFFF;
    }
    // The fifth group still announced another one, so the length never ended.
    return false;
  }
  bool Text(std::uint32_t length, std::string& out) {
    // Compares with the bytes left instead of adding to the offset, so a huge length cannot wrap
    // the sum. The offset never passes the size, so the subtraction cannot wrap either.
    if (_bytes.size() - _offset < length) return false;
    out.assign(_bytes.substr(_offset, length));
    _offset += length;
    return true;
  }
  std::size_t offset() const { return _offset; }
  bool AtEnd() const { return _offset == _bytes.size(); }

 private:
  std::string_view _bytes;
  std::size_t _offset = 0;
};

}  // namespace

std::string StringRecordFile::Encode(std::string_view text) {
  std::string out;
  out.push_back(static_cast<char>(kHeaderRecord));
  PutInt32(out, 1);   // root id
  PutInt32(out, -1);  // header id
  PutInt32(out, 1);   // major version
  PutInt32(out, 0);   // minor version
  out.push_back(static_cast<char>(kStringRecord));
  PutInt32(out, 1);  // object id
  auto length = static_cast<std::uint32_t>(text.size());
  // The body runs at least once, so an empty text still gets its one length byte, 0.
  do {
    std::uint8_t group = length & 0x7F;
    length >>= 7;
    if (length != 0) group |= 0x80;
    out.push_back(static_cast<char>(group));
  } while (length != 0);
  out.append(text);
  out.push_back(static_cast<char>(kEndRecord));
  return out;
}

std::optional<std::string> StringRecordFile::Decode(std::string_view bytes, std::string& error) {
  Reader reader(bytes);
  std::uint8_t type = 0;
  std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0, objectId = 0;
  // The short-circuit chain reads the fields in file order and stops at the first failure. The
  // header id is read only to step over it; its value is not checked.
  if (!reader.Byte(type) || type != kHeaderRecord || !reader.Int32(rootId) ||
      !reader.Int32(headerId) || !reader.Int32(major) || !reader.Int32(minor) || major != 1 ||
      minor != 0) {
    error = "no serialisation header at byte 0";
    return std::nullopt;
  }
  const std::size_t stringAt = reader.offset();
  // The string must be the root object, so its id is compared with the one from the header, not
  // with the literal 1.
  if (!reader.Byte(type) || type != kStringRecord || !reader.Int32(objectId) ||
      objectId != rootId) {
    error = "no string record for the root object at byte " + std::to_string(stringAt);
    return std::nullopt;
  }
  std::uint32_t length = 0;
  std::string text;
  if (!reader.Length(length) || !reader.Text(length, text)) {
    error = "the string record at byte " + std::to_string(stringAt) + " is cut short";
    return std::nullopt;
  }
  const std::size_t endAt = reader.offset();
  // Bytes after the end record are an error too, hence AtEnd.
  if (!reader.Byte(type) || type != kEndRecord || !reader.AtEnd()) {
    error = "no end record at byte " + std::to_string(endAt);
    return std::nullopt;
  }
  return text;
}

bool StringRecordFile::Write(const std::filesystem::path& path, std::string_view text,
                             std::string& error) {
  return platform::WriteDataFile(path, Encode(text), error);
}

std::optional<std::string> StringRecordFile::Read(const std::filesystem::path& path,
                                                  std::string& error) {
  const std::optional<std::string> bytes = platform::ReadDataFile(path, error);
  if (!bytes) return std::nullopt;
  std::string cause;
  std::optional<std::string> text = Decode(*bytes, cause);
  // Only a decoding error gets the path put in front here; a failed read has already returned with
  // the error as ReadDataFile left it.
  if (!text) error = path.string() + ": " + cause;
  return text;
}

}  // namespace Helpers
