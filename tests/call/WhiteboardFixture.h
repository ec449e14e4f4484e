#pragma once

#include "engine/CallFixture.h"

#include "call/whiteboard/WhiteManagerVC.h"
#include "call/whiteboard/WhiteboardViewController.h"
#include "components/AcsInfo.h"
#include "platform/ui/SimulatedWebContent.h"
#include "platform/ui/WebView.h"

#include <string>
#include <vector>

namespace fenwa::test {

// The call manager's whiteboard window of a call, placed in the key window's screen so
// that it is on screen, and its page played by the web view stand-in.
class WhiteboardFixture : public CallFixture {
protected:
    static constexpr const char* kToken = "jwt-3f9a.b7";
    static constexpr const char* kBoardUrl = "http://10.0.0.5:3001/acs/index.html?jwt=jwt-3f9a.b7";

    // A fresh window for a call of that kind, in a new conference or a rejoined one.
    std::shared_ptr<WhiteManagerVC> makeBoard(bool video, bool differentConf = true)
    {
        manager->setIsVideo(video);
        manager->setIsDifferentConf(differentConf);
        manager->setWhiteManagerVC(nullptr);
        board = manager->whiteManagerVC();
        home->view()->addSubview(board->view());
        board->view()->setHidden(false);
        page = board->whiteVC();
        return board;
    }
    static std::shared_ptr<AcsInfo> access()
    {
        auto info = std::make_shared<AcsInfo>();
        info->setAcsJsonWebToken(kToken);
        info->setInternalEdgeIp("10.0.0.5");
        info->setExternalEdgeIp("board.example.org");
        return info;
    }
    ui::SimulatedWebContent& content() { return *ui::SimulatedWebContent::of(*page->wbWebView()); }
    // The page address given, the load started and answered.
    void loadBoard()
    {
        page->didGetAcsInfo(access());
        uitest::pump();
        content().finishLoading();
        uitest::pump();
    }
    std::vector<std::string> scriptsSince(size_t from)
    {
        const auto& all = content().evaluatedScripts();
        return { all.begin() + static_cast<long>(std::min(from, all.size())), all.end() };
    }
    void post(const nlohmann::json& body, const ui::WebFrameInfo& frame = ui::WebFrameInfo::mainFrame(kBoardUrl))
    {
        content().postMessage(WhiteboardViewController::kMessageHandlerName, body, frame);
        uitest::pump();
    }
    // Which markers show: "1001", "1002 1003"...
    std::string markers() const
    {
        std::string out;
        for (const auto& v : { page->selectView1(), page->selectView2(), page->selectView3() })
            if (!v->isHidden())
                out += (out.empty() ? "" : " ") + std::to_string(v->tag());
        return out;
    }

    std::shared_ptr<WhiteManagerVC> board;
    std::shared_ptr<WhiteboardViewController> page;
};

} // namespace fenwa::test
