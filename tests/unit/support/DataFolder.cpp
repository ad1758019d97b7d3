/*
 * Gives the running test a scratch folder under gtest's temporary directory, which Write and
 * CopyBundled fill and the destructor deletes.
 */
#include "support/DataFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace test {

DataFolder::DataFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name keep the folders of different tests apart; outside a running test there
    // is no info.
    const std::string name =
        info != nullptr ? std::string(info->test_suite_name()) + "-" + info->name() : "data";
    m_Dir = std::filesystem::path(::testing::TempDir()) / ("tavrel-data-" + name);
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directories(m_Dir);
}

DataFolder::~DataFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_Dir, ignored);
}

std::string DataFolder::Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = m_Dir / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << text;
    return Path() + "/" + relative;
}

void DataFolder::CopyBundled(const std::string& relative) const {
    const std::filesystem::path path = m_Dir / relative;
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file(std::filesystem::path(TAVREL_TEST_DATA_DIR) / relative, path,
                               std::filesystem::copy_options::overwrite_existing);
}

} // namespace test
