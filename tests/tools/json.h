// A small JSON reader for the tests of zsolve's --format json: objects,
// arrays, strings, numbers, true, false and null. Strict where RFC 8259 is:
// strings must be well-formed UTF-8 (no overlong forms, no surrogates),
// without raw control characters, with the standard escapes only (\uXXXX
// decoded to UTF-8, surrogate pairs joined). Throws std::runtime_error at the
// first malformed byte.
#ifndef ZSOLVE_TESTS_JSON_H
#define ZSOLVE_TESTS_JSON_H

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testjson {

// One struct serves every JSON kind: kind tells which field holds the value, and the others keep
// their defaults. A default Value is therefore a JSON null.
struct Value {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> members;

  // False on anything but an object, since only objects fill members.
  bool has(const std::string& key) const { return members.count(key) != 0; }
  // Throws both for a missing key and for a Value that is not an object, so a chained lookup stops
  // at the first wrong step instead of yielding a default.
  const Value& operator[](const std::string& key) const {
    auto it = members.find(key);
    if (kind != Object || it == members.end())
      throw std::runtime_error("no key " + key);
    return it->second;
  }
  // at() checks the range, and items is empty unless this is an array, so indexing another kind
  // throws too.
  const Value& operator[](std::size_t i) const { return items.at(i); }
  // Scalars and strings give 0, because members is empty for them; the length of a string is not
  // reported here.
  std::size_t size() const {
    return kind == Array ? items.size() : members.size();
  }
};

// Recursive descent over one cursor, p_: each reader starts at p_ and leaves it just past what it
// consumed, and parse calls itself for nested values. Errors leave by exception through fail, so
// no caller checks a return code. The cursor is not reset, so a Parser reads one document.
class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}
  Value parseDocument() {
    Value v = parse();
    // White space may follow the value, but a second value such as the 2 in "1 2" is refused by
    // the check below.
    skip();
    if (p_ != s_.size()) fail("trailing text");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at byte " +
                             std::to_string(p_));
  }
  void skip() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' ||
                              s_[p_] == '\r' || s_[p_] == '\t'))
      ++p_;
  }
  // On a mismatch p_ stays put, so parse can try the next word at the same place. compare stops at
  // the end of the text, so a cut-off "tru" simply does not match.
  bool take(const char* word) {
    const std::string w(word);
    if (s_.compare(p_, w.size(), w) != 0) return false;
    p_ += w.size();
    return true;
  }
  void expect(char ch) {
    // Skipping first is what permits white space before a key, a colon or a closing bracket.
    skip();
    if (p_ >= s_.size() || s_[p_] != ch)
      fail(std::string("expected '") + ch + "'");
    ++p_;
  }
  // The well-formed UTF-8 sequence at p_, appended to out.
  void takeUtf8(std::string& out) {
    const unsigned char lead = static_cast<unsigned char>(s_[p_]);
    std::size_t length = 0;
    // Only the second byte's range depends on the lead. E0 needs A0 or more and F0 needs 90 or
    // more, or the form would be overlong; ED stops at 9F to keep surrogates out, and F4 at 8F to
    // stay within U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      fail("invalid UTF-8 lead byte");
    }
    // Must come before the loop, which reads up to length - 1 bytes past p_.
    if (s_.size() - p_ < length) fail("truncated UTF-8 sequence");
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char b = static_cast<unsigned char>(s_[p_ + k]);
      if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
        fail("invalid UTF-8 continuation byte");
    }
    out.append(s_, p_, length);
    p_ += length;
  }
  unsigned hex4() {
    if (p_ + 4 > s_.size()) fail("bad \\u escape");
    unsigned code = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[p_++];
      // Most significant digit first: "00e9" builds up 0, 0, 0xE, 0xE9.
      code <<= 4;
      if (h >= '0' && h <= '9')
        code |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f')
        code |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        code |= static_cast<unsigned>(h - 'A' + 10);
      else
        fail("bad \\u escape");
    }
    return code;
  }
  // Splits the code into groups of six bits behind a lead byte. For 0xE9 the two-byte branch gives
  // 0xC0 | 3 = C3 and 0x80 | 0x29 = A9. parseString has already refused or joined surrogates.
  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  std::string parseString() {
    expect('"');
    std::string out;
    while (p_ < s_.size() && s_[p_] != '"') {
      const unsigned char u = static_cast<unsigned char>(s_[p_]);
      if (u < 0x20) fail("control character in string");
      if (u >= 0x80) {
        takeUtf8(out);
        continue;
      }
      ++p_;
      if (u != '\\') {
        out += static_cast<char>(u);
        continue;
      }
      if (p_ >= s_.size()) fail("bad escape");
      const char e = s_[p_++];
      const char* plain = std::strchr("\"\\/bfnrt", e);
      // strchr also matches the terminating zero, so a zero byte after the backslash has to be
      // ruled out separately.
      if (e != 0 && plain != nullptr) {
        out += "\"\\/\b\f\n\r\t"[plain - "\"\\/bfnrt"];
      } else if (e == 'u') {
        unsigned code = hex4();
        if (code >= 0xDC00 && code <= 0xDFFF) fail("lone low surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
          // A high surrogate means nothing alone, so a second escape must follow at once.
          if (s_.compare(p_, 2, "\\u") != 0) fail("lone high surrogate");
          p_ += 2;
          const unsigned low = hex4();
          if (low < 0xDC00 || low > 0xDFFF) fail("lone high surrogate");
          // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
          // 0x1F600.
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
      } else {
        fail("bad escape");
      }
    }
    expect('"');
    return out;
  }
  Value parse() {
    skip();
    if (p_ >= s_.size()) fail("unexpected end");
    Value v;
    const char ch = s_[p_];
    if (ch == '{') {
      v.kind = Value::Object;
      ++p_;
      skip();
      // The empty object is settled here because the loop below demands a key. That also makes a
      // comma before the closing brace an error.
      if (p_ < s_.size() && s_[p_] == '}') {
        ++p_;
        return v;
      }
      for (;;) {
        const std::string key = parseString();
        expect(':');
        // Tested before the value is read, so a repeated key fails rather than replacing the
        // earlier entry.
        if (v.members.count(key) != 0) fail("duplicate key " + key);
        v.members[key] = parse();
        skip();
        if (p_ < s_.size() && s_[p_] == ',') {
          ++p_;
          continue;
        }
        expect('}');
        return v;
      }
    }
    if (ch == '[') {
      v.kind = Value::Array;
      ++p_;
      skip();
      if (p_ < s_.size() && s_[p_] == ']') {
        ++p_;
        return v;
      }
      for (;;) {
        // After a comma another value is required, so "[1,]" fails when parse meets the bracket.
        v.items.push_back(parse());
        skip();
        if (p_ < s_.size() && s_[p_] == ',') {
          ++p_;
          continue;
        }
        expect(']');
        return v;
      }
    }
    if (ch == '"') {
      v.kind = Value::String;
      v.text = parseString();
      return v;
    }
    if (take("true")) {
      v.kind = Value::Bool;
      v.boolean = true;
      return v;
    }
    if (take("false")) {
      v.kind = Value::Bool;
      return v;
    }
    if (take("null")) return v;
    const char* start = s_.c_str() + p_;
    char* end = nullptr;
    v.number = std::strtod(start, &end);
    if (end == start || (ch != '-' && (ch < '0' || ch > '9')))
      fail("bad value");
    v.kind = Value::Number;
    // end is where strtod stopped; what follows is left to the caller. In "[1,2]" the first number
    // moves p_ from 1 to 2, onto the comma.
    p_ += static_cast<std::size_t>(end - start);
    return v;
  }

  // Held by reference, so the text must outlive the Parser.
  const std::string& s_;
  std::size_t p_ = 0;
};

// The returned Value owns its strings and children, so it may outlive text.
inline Value parse(const std::string& text) {
  return Parser(text).parseDocument();
}

}  // namespace testjson

#endif  // ZSOLVE_TESTS_JSON_H
