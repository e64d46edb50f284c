#pragma once
// A list view: rows of one height in a vertical scroll view, each drawn by the caller's row renderer,
// shown pressed while a finger is on it, and released (its index reported) when the finger lifts on
// the same row. A finger that moves more than kRowSlop scrolls the list instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/widgets/scrollView.h"

namespace platform::widgets {

inline constexpr double kRowSlop = 10;

struct ListViewOptions {
    double left = 0, top = 0, width = 640, height = 960;
    double rowHeight = 100;
    Color backgroundColor{1, 1, 1, 1};
    Color rowColor{1, 1, 1, 1};
    Color rowOverColor{0.8f, 0.8f, 0.8f, 1};
    Color lineColor{0, 0, 0, 1};          // the separator under each row
    double bottomPadding = 0;             // room after the last row
    /// Draws row `index` (0-based) into `row`, whose frame is the row's: (0, 0) its top-left corner.
    std::function<void(Group& row, int index)> onRowRender;
    std::function<void(int index)> onRowRelease;
};

class ListView : public Group {
public:
    /// Appends a row and draws it; returns its index.
    int insertRow();
    void deleteAllRows();
    int numRows() const { return static_cast<int>(rows_.size()); }
    /// The row's group (nullptr out of range).
    std::shared_ptr<Group> row(int index) const;
    ScrollView& scrollView() const { return *view_; }
    /// The content point of row `index`'s centre as it is now (tests and scripts).
    Point rowCentre(int index) const;

private:
    friend std::shared_ptr<ListView> newListView(Group* parent, ListViewOptions options);
    explicit ListView(ListViewOptions options) : options_(std::move(options)) {}
    void build();
    bool onRowTouch(int index, const TouchEvent& e);
    void showPressed(int index, bool pressed);

    ListViewOptions options_;
    std::shared_ptr<ScrollView> view_;
    std::vector<std::weak_ptr<Group>> rows_;
    int pressedRow_ = -1;
    std::int64_t touchId_ = -1;
};

std::shared_ptr<ListView> newListView(Group* parent, ListViewOptions options);

} // namespace platform::widgets
