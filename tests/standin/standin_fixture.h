#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "com/variant.h"
#include "support/temp_dir.h"

// A profile in a temporary folder that the stand-in reads through XDG_CONFIG_HOME, and the
// stand-in registered and COM initialised for the test's thread.
class StandInTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the profile listing these store paths.
    void writeProfile(std::string_view lines) const;
    // A store directory with a contacts folder, an inbox with a subfolder, and a sent folder.
    std::filesystem::path writeSampleStore(const std::string& name = "Carpetas personales") const;

    com::Variant connect() const;

    testing_support::TempDir m_dir;
};

std::string card(std::string_view fullName, std::string_view email);
std::string mail(std::string_view from, std::string_view subject, std::string_view body);
