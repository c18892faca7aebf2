/*
 * Provides an in-memory byte stream reached through late-bound dispatch, where Invoke routes each
 * member id to a property read, a property write or a method. Open starts an empty buffer at
 * position 0. Binary Write overwrites and extends the buffer at Position. ReadText decodes
 * everything from Position in the chosen charset, skipping a byte-order mark at the start. Type
 * and Charset can change only while closed or at position 0, and Mode only while closed. Close
 * discards the buffer.
 */
#include "platform/com/stream_component.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/large_pages.h"
#include "platform/codepage/charset_labels.h"
#include "platform/com/component_arguments.h"
#include "platform/com/hresult.h"
#include "platform/com/stream_decoder.h"
#include "platform/com/variant.h"

namespace {

// The Type, Mode and ReadText values the code checks against; adReadAll is the only character
// count ReadText accepts.
constexpr std::int32_t adTypeBinary = 1;
constexpr std::int32_t adTypeText = 2;
constexpr std::int32_t adModeRead = 1;
constexpr std::int32_t adReadAll = -1;

// The byte-order mark that starts a stream in this charset, if it has one.
std::string_view byte_order_mark(std::string_view iconv_name) {
  if (iconv_name == "UTF-8") return "\xEF\xBB\xBF";
  if (iconv_name == "UTF-16LE") return "\xFF\xFE";
  if (iconv_name == "UTF-16BE") return "\xFE\xFF";
  return {};
}

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  // An empty prefix never matches, so charsets without a mark never skip bytes.
  if (prefix.empty() || bytes.size() < prefix.size()) return false;
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), prefix.size()) == prefix;
}

class Stream final : public DispatchObject {
 public:
  HRESULT Invoke(DISPID member, WORD flags, DispatchArguments arguments, VARIANT* result) override {
    // Every property write takes exactly one argument, checked once here; a write aimed at a
    // method ends at DISP_E_MEMBERNOTFOUND below.
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    if (put) {
      if (HRESULT status = expect_arguments(arguments, 1); FAILED(status)) return status;
    }
    switch (member) {
      case type_id:
        return put ? put_type(arguments) : read(arguments, result, VARIANT::from_int32(type_));
      case mode_id:
        return put ? put_mode(arguments) : read(arguments, result, VARIANT::from_int32(mode_));
      case position_id:
        // Position can be read or set only while the stream is open.
        if (!open_) return ADODB_E_NOTALLOWED;
        return put ? put_position(arguments)
                   : read(arguments, result, VARIANT::from_int32(to_int32(position_)));
      case charset_id:
        return put ? put_charset(arguments)
                   : read(arguments, result, VARIANT::from_string(charset_));
      case size_id:
        // Size is read-only, and a write reports member-not-found before the open state is
        // checked.
        if (put || !open_) return put ? DISP_E_MEMBERNOTFOUND : ADODB_E_NOTALLOWED;
        return read(arguments, result, VARIANT::from_int32(to_int32(buffer_.size())));
      case state_id:
        if (put) return DISP_E_MEMBERNOTFOUND;
        return read(arguments, result, VARIANT::from_int32(open_ ? 1 : 0));
      default:
        break;
    }
    // Only calls flagged as methods reach the methods; property ids were all handled above.
    if (put || (flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
    switch (member) {
      case open_id:
        return open(arguments);
      case close_id:
        return close(arguments);
      case write_id:
        return write(arguments);
      case read_text_id:
        return read_text(arguments, result);
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 protected:
  std::span<const DispatchMember> members() const override { return table; }

 private:
  enum : DISPID {
    type_id = 1,
    mode_id,
    position_id,
    charset_id,
    size_id,
    state_id,
    open_id,
    close_id,
    write_id,
    read_text_id,
  };
  static constexpr DispatchMember table[] = {
      {u"Type", type_id},         {u"Mode", mode_id},   {u"Position", position_id},
      {u"Charset", charset_id},   {u"Size", size_id},   {u"State", state_id},
      {u"Open", open_id},         {u"Close", close_id}, {u"Write", write_id},
      {u"ReadText", read_text_id}};

  static std::int32_t to_int32(std::size_t value) { return static_cast<std::int32_t>(value); }

  // Property reads take no arguments.
  static HRESULT read(DispatchArguments arguments, VARIANT* result, VARIANT value) {
    if (HRESULT status = expect_arguments(arguments, 0); FAILED(status)) return status;
    return give_result(result, std::move(value));
  }

  HRESULT put_type(DispatchArguments arguments) {
    std::int32_t type = 0;
    if (HRESULT status = argument_int32(arguments, 0, type); FAILED(status)) return status;
    // The value is checked before the state, so Type = 3 gives ADODB_E_BADARGUMENTS even on an
    // open stream at position 5.
    if (type != adTypeBinary && type != adTypeText) return ADODB_E_BADARGUMENTS;
    if (open_ && position_ != 0) return ADODB_E_NOTALLOWED;
    type_ = type;
    return S_OK;
  }

  HRESULT put_mode(DispatchArguments arguments) {
    std::int32_t mode = 0;
    if (HRESULT status = argument_int32(arguments, 0, mode); FAILED(status)) return status;
    // Any non-negative mode is stored; only adModeRead changes what Write allows.
    if (mode < 0) return ADODB_E_BADARGUMENTS;
    if (open_) return ADODB_E_NOTALLOWED;
    mode_ = mode;
    return S_OK;
  }

  HRESULT put_position(DispatchArguments arguments) {
    std::int32_t position = 0;
    if (HRESULT status = argument_int32(arguments, 0, position); FAILED(status)) return status;
    // Position may equal the size but not pass it: with 4 bytes, 0 to 4 are accepted.
    if (position < 0 || static_cast<std::size_t>(position) > buffer_.size()) {
      return ADODB_E_BADARGUMENTS;
    }
    position_ = static_cast<std::size_t>(position);
    return S_OK;
  }

  HRESULT put_charset(DispatchArguments arguments) {
    std::u16string label;
    if (HRESULT status = argument_string(arguments, 0, label); FAILED(status)) return status;
    // The label is kept as written for reading Charset back, while decoding comes from the table
    // entry; an unknown label is refused.
    const Charset* charset = charset_of_label(std::u16string_view(label));
    if (charset == nullptr) return ADODB_E_BADARGUMENTS;
    if (open_ && position_ != 0) return ADODB_E_NOTALLOWED;
    charset_ = std::move(label);
    decoding_ = charset->stream;
    return S_OK;
  }

  HRESULT open(DispatchArguments arguments) {
    // Opening from a source (a URL or a record) is not offered: only an empty stream.
    for (const VARIANT* argument : arguments) {
      // Null and VT_EMPTY arguments stand for omitted optional ones and are accepted.
      if (argument != nullptr && argument->vt() != VT_EMPTY) return ADODB_E_BADARGUMENTS;
    }
    if (open_) return ADODB_E_NOTALLOWED;
    open_ = true;
    // Reopening always starts with an empty buffer.
    buffer_.clear();
    position_ = 0;
    return S_OK;
  }

  HRESULT close(DispatchArguments arguments) {
    if (HRESULT status = expect_arguments(arguments, 0); FAILED(status)) return status;
    if (!open_) return ADODB_E_NOTALLOWED;
    open_ = false;
    // Assigning an empty vector gives up the storage, which clear in open keeps.
    buffer_ = {};
    position_ = 0;
    return S_OK;
  }

  HRESULT write(DispatchArguments arguments) {
    if (HRESULT status = expect_arguments(arguments, 1); FAILED(status)) return status;
    // The single argument was checked above, so index 0 exists.
    const std::vector<std::uint8_t>* bytes = arguments[0]->as_bytes();
    if (bytes == nullptr) return DISP_E_TYPEMISMATCH;
    // Writing needs an open binary stream whose mode is not read-only; a wrong argument type is
    // reported before these.
    if (!open_ || type_ != adTypeBinary || mode_ == adModeRead) return ADODB_E_NOTALLOWED;
    // Writes over what lies at Position and extends the stream where it runs past the end.
    // Each byte is written once: over the stream's own as far as they reach, then appended.
    if (position_ + bytes->size() > buffer_.capacity()) {
      // Reserves exactly the needed size, and the new storage goes to prefer_large_pages only when
      // it is reallocated.
      buffer_.reserve(position_ + bytes->size());
      prefer_large_pages(buffer_.data(), buffer_.capacity());
    }
    // Position never exceeds the size. With 10 bytes, position 8 and 5 new bytes: overlap is 2,
    // bytes 8 and 9 are overwritten, 3 are appended, and size and position both become 13.
    const std::size_t overlap = std::min(bytes->size(), buffer_.size() - position_);
    const auto split = bytes->begin() + static_cast<std::ptrdiff_t>(overlap);
    std::copy(bytes->begin(), split, buffer_.begin() + static_cast<std::ptrdiff_t>(position_));
    buffer_.insert(buffer_.end(), split, bytes->end());
    position_ += bytes->size();
    return S_OK;
  }

  HRESULT read_text(DispatchArguments arguments, VARIANT* result) {
    // At most one argument, which must be adReadAll.
    if (arguments.size() > 1) return DISP_E_BADPARAMCOUNT;
    if (arguments.size() == 1) {
      std::int32_t characters = adReadAll;
      if (HRESULT status = argument_int32(arguments, 0, characters); FAILED(status)) return status;
      if (characters != adReadAll) return ADODB_E_BADARGUMENTS;
    }
    if (!open_ || type_ != adTypeText) return ADODB_E_NOTALLOWED;
    std::span<const std::uint8_t> rest(buffer_.data() + position_, buffer_.size() - position_);
    const std::string_view mark = byte_order_mark(decoding_.iconv_name);
    // The mark is skipped only when reading from the start: a UTF-8 buffer beginning EF BB BF read
    // from position 0 decodes from byte 3.
    if (position_ == 0 && starts_with(rest, mark)) rest = rest.subspan(mark.size());
    std::optional<std::u16string> text = decode_to_utf16(rest, decoding_);
    // A decoding failure leaves Position where it was.
    if (!text) return E_FAIL;
    // Everything to the end has been read.
    position_ = buffer_.size();
    return give_result(result, VARIANT::from_string(std::move(*text)));
  }

  bool open_ = false;
  std::int32_t type_ = adTypeText;
  std::int32_t mode_ = 0;
  // The defaults pair the "Unicode" label with UTF-16LE decoding; put_charset always changes the
  // two together.
  std::u16string charset_ = u"Unicode";
  CharsetDecoding decoding_{"UTF-16LE"};
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;
};

}  // namespace

ComPtr<IDispatch> create_stream_component() {
  return make_dispatch<Stream>();
}
