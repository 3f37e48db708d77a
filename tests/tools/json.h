// A small JSON reader for the tests of zsolve's --format json: objects,
// arrays, strings (with \" \\ \/ \n \t \uXXXX below 0x80), numbers, true,
// false and null. Throws std::runtime_error at the first malformed byte.
#ifndef ZSOLVE_TESTS_JSON_H
#define ZSOLVE_TESTS_JSON_H

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testjson {

struct Value {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> members;

  bool has(const std::string& key) const { return members.count(key) != 0; }
  const Value& operator[](const std::string& key) const {
    auto it = members.find(key);
    if (kind != Object || it == members.end())
      throw std::runtime_error("no key " + key);
    return it->second;
  }
  const Value& operator[](std::size_t i) const { return items.at(i); }
  std::size_t size() const {
    return kind == Array ? items.size() : members.size();
  }
};

class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}
  Value parseDocument() {
    Value v = parse();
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
  bool take(const char* word) {
    const std::string w(word);
    if (s_.compare(p_, w.size(), w) != 0) return false;
    p_ += w.size();
    return true;
  }
  void expect(char ch) {
    skip();
    if (p_ >= s_.size() || s_[p_] != ch)
      fail(std::string("expected '") + ch + "'");
    ++p_;
  }
  std::string parseString() {
    expect('"');
    std::string out;
    while (p_ < s_.size() && s_[p_] != '"') {
      char ch = s_[p_++];
      if (static_cast<unsigned char>(ch) < 0x20)
        fail("control character in string");
      if (ch == '\\') {
        if (p_ >= s_.size()) fail("bad escape");
        const char e = s_[p_++];
        if (e == 'n')
          ch = '\n';
        else if (e == 't')
          ch = '\t';
        else if (e == '"' || e == '\\' || e == '/')
          ch = e;
        else if (e == 'u') {
          if (p_ + 4 > s_.size()) fail("bad \\u escape");
          const long code = std::strtol(s_.substr(p_, 4).c_str(), nullptr, 16);
          if (code >= 0x80) fail("\\u escape beyond ASCII");
          ch = static_cast<char>(code);
          p_ += 4;
        } else {
          fail("bad escape");
        }
      }
      out += ch;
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
      if (p_ < s_.size() && s_[p_] == '}') {
        ++p_;
        return v;
      }
      for (;;) {
        const std::string key = parseString();
        expect(':');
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
    p_ += static_cast<std::size_t>(end - start);
    return v;
  }

  const std::string& s_;
  std::size_t p_ = 0;
};

inline Value parse(const std::string& text) {
  return Parser(text).parseDocument();
}

}  // namespace testjson

#endif  // ZSOLVE_TESTS_JSON_H
