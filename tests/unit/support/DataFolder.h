#pragma once

#include <filesystem>
#include <string>

namespace test {

// A data folder of the running test's own, emptied when made and removed when gone, for a host to
// serve files the test writes or copies from the bundled data.
class DataFolder {
public:
    DataFolder();
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // With forward slashes on every system, as the hosts join their names to it.
    std::string Path() const { return m_Dir.generic_string(); }
    // Writes the text to the file of that name inside the folder; the file's full path.
    std::string Write(const std::string& relative, const std::string& text) const;
    // Copies the bundled data's file of that name into the folder.
    void CopyBundled(const std::string& relative) const;

private:
    std::filesystem::path m_Dir;
};

} // namespace test
