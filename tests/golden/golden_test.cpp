// The window's own commands, run through the real form over every case of cases/, and the
// text they write compared byte for byte with the case's references (see README.md).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "UnidadMenuPrincipal.h"
#include "golden/first_difference.h"
#include "golden/golden_case.h"
#include "support/modal_box.h"
#include "support/outlook_profile.h"
#include "support/save_dialog_user.h"
#include "support/temp_dir.h"
#include "text/code_page.h"

namespace {

namespace fs = std::filesystem;

using golden::GoldenCase;
using golden::Step;
using Form = Ui::TformMenuPrincipal;

const fs::path kCases = fs::path(TAVIMOR_SOURCE_DIR) / "tests/golden/cases";

const std::vector<GoldenCase>& allCases() {
    static const std::vector<GoldenCase> cases = golden::readCases(kCases);
    return cases;
}

// The memos a reference file may hold, named after them. The user's file is what guards the
// user: a memo with a save button is saved through it and the real save dialog and the file
// compared; the error memo has none, and gives its text as saving would write it.
struct MemoReference {
    const char* file;
    vcl::Memo* Form::*memo;
    QPushButton* Form::*save;
};

const MemoReference kMemos[] = {
    {"txtContactos.txt", &Form::txtContactos, &Form::Button1},
    {"txtEmail.txt", &Form::txtEmail, &Form::bGuardarEmail},
    {"txtResultadoEmail.txt", &Form::txtResultadoEmail, nullptr},
};

// Captions as they read on screen, one "control: caption" a line, in UTF-8.
constexpr const char* kLabels = "labels.txt";

std::string utf8(const std::string& cp1252) {
    return text::utf16ToUtf8(text::fromCodePage(cp1252));
}

// Makes current every page of a tab control that the control sits on, as a user goes to it.
void bringIntoView(QWidget& control) {
    for (QWidget* w = &control; w->parentWidget() != nullptr; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())) {
            if (tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
        }
    }
}

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {
protected:
    void open() {
        m_profile.useStores(GetParam().stores);
        m_form = std::make_unique<TformMenuPrincipal>();
        m_form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    }

    template <typename Control>
    Control* control(const std::string& name) {
        auto* found = m_form->findChild<Control*>(QString::fromStdString(name));
        if (found == nullptr) ADD_FAILURE() << "the window has no such control: " << name;
        return found;
    }

    // Clicks the button as the user does; returns once the command and its boxes are over.
    void press(QPushButton& button) {
        bringIntoView(button);
        ASSERT_TRUE(button.isVisible() && button.isEnabled())
            << button.objectName().toStdString() << " cannot be pressed";
        QTest::mouseClick(&button, Qt::LeftButton);
    }

    void run(const Step& step) {
        switch (step.kind) {
            case Step::Kind::Click:
                if (auto* button = control<QPushButton>(step.control)) press(*button);
                break;
            case Step::Kind::Check:
            case Step::Kind::Uncheck:
                if (auto* box = control<QCheckBox>(step.control))
                    box->setChecked(step.kind == Step::Kind::Check);
                break;
            case Step::Kind::Type: {
                const std::string typed = testing_support::cp1252(step.text);
                const QString name = QString::fromStdString(step.control);
                if (auto* edit = m_form->findChild<vcl::Edit*>(name)) {
                    edit->setText(typed);
                } else if (auto* combo = control<vcl::ComboBox>(step.control)) {
                    combo->setText(typed);
                }
                break;
            }
        }
    }

    // What the window wrote that the reference file stands for; none, after failing, when no
    // control writes such a file or the save gave none.
    std::optional<std::string> produced(const std::string& reference, const std::string& expected) {
        if (reference == kLabels) return captions(expected);
        for (const MemoReference& memo : kMemos) {
            if (reference != memo.file) continue;
            if (memo.save == nullptr) return (m_form->ui().*memo.memo)->text();
            return saved(*(m_form->ui().*memo.save), reference);
        }
        ADD_FAILURE() << "no control of the window writes " << reference;
        return std::nullopt;
    }

    // The user's file, saved through the button under the name of the reference.
    std::optional<std::string> saved(QPushButton& button, const std::string& name) {
        testing_support::ModalBox box;
        testing_support::SaveDialogUser user(
            box, {testing_support::saveIn(m_saved.path(), QString::fromStdString(name))});
        press(button);
        const fs::path file = m_saved.path() / name;
        if (!fs::is_regular_file(file)) {
            ADD_FAILURE() << button.objectName().toStdString() << " saved no file " << name;
            return std::nullopt;
        }
        return testing_support::contentsOf(file);
    }

    // The captions of the labels the reference names, in its order.
    std::string captions(const std::string& expected) {
        std::string lines;
        std::istringstream in(expected);
        for (std::string line; std::getline(in, line);) {
            const std::string name = line.substr(0, line.find(':'));
            const auto* label = control<vcl::Label>(name);
            lines += name + ": " + (label ? utf8(label->caption()) : "") + "\n";
        }
        return lines;
    }

    testing_support::OutlookProfile m_profile;
    testing_support::TempDir m_saved;
    std::unique_ptr<TformMenuPrincipal> m_form;
};

TEST_P(GoldenTest, writes_every_reference_byte_for_byte) {
    const GoldenCase& c = GetParam();
    ASSERT_EQ(c.problem, "") << "case " << c.name << " (" << c.folder.string() << ")";
    ASSERT_NO_FATAL_FAILURE(open());
    for (const Step& step : c.steps) ASSERT_NO_FATAL_FAILURE(run(step));
    for (const std::string& reference : c.references) {
        const std::string expected = testing_support::contentsOf(c.folder / reference);
        const auto got = produced(reference, expected);
        if (!got) continue;
        if (const auto difference = golden::firstDifference(expected, *got)) {
            ADD_FAILURE() << "case " << c.name << ", " << reference << " ("
                          << (c.folder / reference).string() << "), " << *difference
                          << "\n  checked by hand: " << c.checked;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenTest, ::testing::ValuesIn(allCases()),
                         [](const auto& param) { return param.param.name; });

TEST(GoldenCases, are_found_in_the_source_tree) {
    EXPECT_FALSE(allCases().empty()) << kCases;
}

}  // namespace
