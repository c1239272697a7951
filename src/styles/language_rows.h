#pragma once
// The rows of one language table: every text the user sees, indexed by row.
// The style catalogue reads its labels and list texts from it, so the type
// lives at this layer; reading tables from files belongs to the application.

#include <string>
#include <utility>
#include <vector>

namespace bv {

class LanguageTable {
  public:
    LanguageTable() = default;
    explicit LanguageTable(std::vector<std::string> rows) : rows_(std::move(rows)) {}

    // Row i, or the empty text for a row beyond the end (shorter translations).
    const std::string& Row(int i) const {
        static const std::string kEmpty;
        return i >= 0 && i < size() ? rows_[static_cast<size_t>(i)] : kEmpty;
    }
    int size() const { return static_cast<int>(rows_.size()); }

    void SetRow(int i, std::string text) {
        if (i < 0) return;
        if (i >= size()) rows_.resize(static_cast<size_t>(i) + 1);
        rows_[static_cast<size_t>(i)] = std::move(text);
    }

  private:
    std::vector<std::string> rows_;
};

}  // namespace bv
