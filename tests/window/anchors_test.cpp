// Anchors: controls follow the edges of their parent that they are anchored to.
#include "vcl/anchors.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "UnidadMenuPrincipal.h"
#include "window/form_without_outlook.h"

namespace {

struct AnchorCase {
    const char* anchors;
    // The parent goes from 200 x 100 to 240 x 120. With right,bottom the child moves by the full
    // growth, to 10 + 40 = 50 and 10 + 20 = 30. With both sides of an axis it stretches: width 50
    // + 40 = 90. With neither side of an axis it moves by half the growth: left,right gives y = 10
    // + 20 / 2 = 20, and top gives x = 10 + 40 / 2 = 30.
    QRect afterGrowth;
};

// A 200 x 100 parent with a child at 10, 10, 50 x 20 grows by 40 x 20.
const AnchorCase kCases[] = {
    {"left,top", {10, 10, 50, 20}},
    {"right,bottom", {50, 30, 50, 20}},
    {"left,top,right,bottom", {10, 10, 90, 40}},
    {"left,right", {10, 20, 90, 20}},
    {"top", {30, 10, 50, 20}},
};

// A negative size shrinks the window. Pending events are handled before returning, so callers can
// read the geometry straight away.
void growWindow(QWidget& window, QSize by) {
    window.resize(window.size() + by);
    QCoreApplication::processEvents();
}

}  // namespace

TEST(Anchors, a_control_keeps_its_distance_to_the_sides_it_is_anchored_to) {
    for (const AnchorCase& example : kCases) {
        SCOPED_TRACE(example.anchors);
        QWidget parent;
        parent.resize(200, 100);
        auto* child = new QWidget(&parent);
        child->setGeometry(10, 10, 50, 20);
        // A dynamic property, set before installAnchors is called on the parent.
        child->setProperty("anchors", QString::fromUtf8(example.anchors));
        vcl::installAnchors(&parent);
        parent.show();
        // The window has to be on screen before it grows, so that the growth is a resize of a
        // shown window and not part of its first layout.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        growWindow(parent, {40, 20});
        EXPECT_EQ(child->geometry(), example.afterGrowth);
    }
}

TEST(Anchors, a_control_placed_by_code_keeps_its_new_distance) {
    QWidget parent;
    parent.resize(200, 100);
    auto* child = new QWidget(&parent);
    child->setGeometry(10, 10, 50, 20);
    child->setProperty("anchors", QStringLiteral("right,bottom"));
    vcl::installAnchors(&parent);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // Moved after the anchors were installed, so the distances have to be taken anew: 200 - 150 =
    // 50 to the right edge and 100 - 90 = 10 to the bottom. In the 240 x 120 parent that puts it
    // at 240 - 50 - 50 = 140 and 120 - 10 - 30 = 80.
    child->setGeometry(100, 60, 50, 30);
    growWindow(parent, {40, 20});
    EXPECT_EQ(child->geometry(), QRect(140, 80, 50, 30));
}

// Each test starts with the form shown and already 100 wider and 50 higher than designed. If the
// form is not exposed in time, the fatal failure in SetUp keeps the test body from running.
class GrownWindow : public ::testing::Test {
protected:
    void SetUp() override {
        m_form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
        growWindow(m_form, {100, 50});
    }

    FormWithoutOutlook m_window;
    // References into m_window, which must stay declared first because members are initialized in
    // order of declaration.
    TformMenuPrincipal& m_form = m_window.form;
    Ui::TformMenuPrincipal& m_ui = m_form.ui();
};

TEST_F(GrownWindow, memos_and_the_result_pages_grow_while_the_buttons_follow_their_edges) {
    const struct {
        QWidget* control;
        QRect geometry;
    } expected[] = {
        {m_ui.PageControl1, {0, 0, 692, 455}},
        {m_ui.LWEB, {0, 455, 692, 18}},
        {m_ui.txtContactos, {1, 199, 680, 198}},
        {m_ui.lInfoContactos, {184, 178, 494, 13}},
        {m_ui.bSalir, {1, 401, 128, 25}},
        {m_ui.Button1, {549, 401, 134, 25}},
        {m_ui.tabEmail, {3, 112, 676, 314}},
        {m_ui.txtEmail, {0, 1, 666, 261}},
        {m_ui.lInfoEmailEncontrados2, {4, 268, 405, 13}},
        {m_ui.bGuardarEmail, {562, 265, 106, 21}},
        {m_ui.txtResultadoEmail, {0, 1, 666, 282}},
        // The options box and the boxes of the first page stay as designed.
        {m_ui.gEmail, {3, 2, 577, 104}},
        {m_ui.GroupBox1, {1, 85, 579, 84}},
        {m_ui.GroupBox2, {1, 2, 237, 76}},
        {m_ui.GroupBox3, {246, 2, 334, 77}},
        {m_ui.lInfoProgresoEmail, {7, 132, 530, 13}},
    };
    for (const auto& control : expected) {
        SCOPED_TRACE(control.control->objectName().toStdString());
        EXPECT_EQ(control.control->geometry(), control.geometry);
    }
}

// Enlarges the options box while the results are hidden, puts both back, and then takes away the
// growth from SetUp.
TEST_F(GrownWindow, the_search_layout_switches_and_the_results_still_follow_the_window) {
    m_ui.tabEmail->hide();
    m_ui.gEmail->resize(m_ui.gEmail->width(), 214);
    EXPECT_EQ(m_ui.lInfoEmailEncontrados->geometry(), QRect(8, 183, 405, 13));
    m_ui.gEmail->resize(m_ui.gEmail->width(), 104);
    m_ui.tabEmail->show();
    // The exact reverse of the growth in SetUp, so the results lose 100 and 50 again: tabEmail
    // goes from 676 x 314 to 576 x 264. The button keeps its size and moves from 562, 265 to 462,
    // 215.
    growWindow(m_form, {-100, -50});
    EXPECT_EQ(m_ui.gEmail->geometry(), QRect(3, 2, 577, 104));
    EXPECT_EQ(m_ui.tabEmail->geometry(), QRect(3, 112, 576, 264));
    EXPECT_EQ(m_ui.txtEmail->geometry(), QRect(0, 1, 566, 211));
    EXPECT_EQ(m_ui.bGuardarEmail->geometry(), QRect(462, 215, 106, 21));
}
