#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

// Walks the application from a script of plain lines, one command a line, through the
// same driver the tests use:
//   tap "text" | #identifier | @image [N]  touches the view that shows the text, has the id
//                                    or shows the picture (named as the tree prints it);
//                                    N quick taps (up to 5) for a double or quadruple tap
//   type "text"                      types into the first responder
//   key return|delete                the keyboard's return or delete key
//   wait SECONDS                     lets time pass
//   wait-for "text" [SECONDS]        waits until the text (or #id, @image) shows
//   wait-gone "text" [SECONDS]       waits until it no longer shows
//   snapshot NAME                    writes NAME.png of the screen into the output folder
//   tree                             prints every window's view tree
//   memory NAME                      prints "memory NAME <resident KiB> KiB"
//   rotate portrait|left|right|upside-down
// Blank lines and lines starting with "#" are skipped; other commands are added by the
// program (the engine's, say). The first line that fails stops the script.
namespace uitest {

class ScriptDriver {
public:
    struct Result {
        bool ok = true;
        int line = 0; // the failing line's number, from 1
        std::string message;
    };
    // Gets the line's words after the command; returns an error text, empty when it worked.
    using Command = std::function<std::string(const std::vector<std::string>& arguments)>;

    explicit ScriptDriver(std::ostream& out);

    void addCommand(const std::string& name, Command command);
    void setOutputDirectory(std::filesystem::path directory) { outputDirectory_ = std::move(directory); }
    // How long tap waits for its view to show (5 s unless set).
    void setFindTimeout(double seconds) { findTimeout_ = seconds; }

    Result run(const std::string& script);
    // Result::message is set when the file cannot be read.
    Result runFile(const std::filesystem::path& path);
    // One line; the error text, empty when it worked.
    std::string runLine(const std::string& line);

    const std::vector<std::filesystem::path>& snapshotsWritten() const { return snapshots_; }

    // The line's words: plain words split at spaces, "quoted" text kept whole with \" and
    // \\ inside. Sets error for an unclosed quote.
    static std::vector<std::string> words(const std::string& line, std::string& error);

private:
    std::string tap(const std::string& target, int count);
    std::string wait(double seconds);
    bool waitFor(const std::function<bool()>& condition, double seconds);

    std::ostream& out_;
    std::map<std::string, Command> commands_;
    std::filesystem::path outputDirectory_ = ".";
    double findTimeout_ = 5;
    std::vector<std::filesystem::path> snapshots_;
};

} // namespace uitest
