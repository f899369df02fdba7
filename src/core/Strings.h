/*
 * A list of text lines behind an abstract interface, with TStringList as the version that keeps
 * them in a vector.
 */
#pragma once
// Lines of text, as list boxes, memos and string lists hold them.

#include <string>
#include <utility>
#include <vector>

namespace kalvort {

class TStrings {
public:
    virtual ~TStrings() = default;
    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual void Add(const std::string& line) = 0;
    virtual void Clear() = 0;
};

class TStringList : public TStrings {
public:
    TStringList() = default;
    explicit TStringList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    int Count() const override { return static_cast<int>(lines_.size()); }
    // vector::at checks the index, so an index past the end throws std::out_of_range. A negative
    // index turns into a huge size_t and also throws.
    std::string Get(int index) const override { return lines_.at(static_cast<size_t>(index)); }
    void Add(const std::string& line) override { lines_.push_back(line); }
    void Clear() override { lines_.clear(); }

    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

}  // namespace kalvort
