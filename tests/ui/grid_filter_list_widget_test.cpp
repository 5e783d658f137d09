#include "ui/grid_filter_list.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace money {
namespace {

// The list open over a window, as a grid's header opens it: Esc, or a click anywhere outside it (on the
// window or on a button of it), closes it without choosing; a click inside still chooses.
TEST(GridFilterListTest, EscOrAClickOutsideClosesItWithoutChoosing) {
  enum class Leave { kEsc, kClickOnWindow, kClickOnButton };
  for (const Leave leave : {Leave::kEsc, Leave::kClickOnWindow, Leave::kClickOnButton}) {
    QWidget window;
    window.setGeometry(0, 0, 600, 400);
    auto* button = new QPushButton(QStringLiteral("刷新"), &window);
    button->setGeometry(450, 300, 80, 30);
    int clicked = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicked] { ++clicked; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QPointer<GridFilterList> list = new GridFilterList({"收入\\工资", "收入\\奖金"}, &window);
    int chosen = 0;
    QObject::connect(list.data(), &GridFilterList::Chosen, [&chosen] { ++chosen; });
    list->setGeometry(20, 20, 160, 240);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.data()));
    switch (leave) {
      case Leave::kEsc:
        QTest::keyClick(list.data(), Qt::Key_Escape);
        break;
      // Through the window system, which hands every press to the open list.
      case Leave::kClickOnWindow:
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(400, 100));
        break;
      case Leave::kClickOnButton:
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        break;
    }
    EXPECT_TRUE(list.isNull() || !list->isVisible()) << static_cast<int>(leave);
    EXPECT_EQ(chosen, 0) << static_cast<int>(leave);
    EXPECT_EQ(clicked, 0) << static_cast<int>(leave);
  }
}

TEST(GridFilterListTest, AClickInsideStillChooses) {
  QWidget window;
  window.setGeometry(0, 0, 600, 400);
  window.show();
  auto* list = new GridFilterList({"收入\\工资", "收入\\奖金"}, &window);
  std::vector<std::optional<std::string>> chosen;
  QObject::connect(list, &GridFilterList::Chosen,
                   [&chosen](const std::optional<std::string>& value) { chosen.push_back(value); });
  list->setGeometry(20, 20, 160, 240);
  list->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  const QModelIndex second = list->model()->index(2, 0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
  EXPECT_EQ(chosen, (std::vector<std::optional<std::string>>{"收入\\奖金"}));
  EXPECT_FALSE(list->isVisible());
}

}  // namespace
}  // namespace money
