#include "support/LogCapture.h"
#include "support/SandboxFixture.h"

#include "components/QNLogWrapper.h"
#include "components/ZRUtils.h"
#include "platform/foundation/Bundle.h"
#include "server/AES128Encrypt.h"
#include "server/Password.h"

#include <gtest/gtest.h>

using fenwa::test::LogCapture;

namespace {

class AES128EncryptTest : public fenwa::test::SandboxFixture {
protected:
    std::string key() const { return foundation::Bundle::main().infoString("Gkey"); }
    std::string iv() const { return foundation::Bundle::main().infoString("GIv"); }
};

TEST_F(AES128EncryptTest, ZeroFillsToWholeBlocksAndTheServerReadsItBack)
{
    ASSERT_EQ(key().size(), 16u);
    struct Row {
        std::string text;
        size_t base64Length;
    };
    const std::vector<Row> rows = {
        { "", 24 }, // one block of zeros
        { "a", 24 },
        { "Fenwa#2024", 24 },
        { "0123456789abcdef", 44 }, // a whole block of text, then a whole block of zeros
        { "密码-pässwörd-0123456789", 44 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        auto sent = AES128Encrypt::AES128Encrypt(row.text);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->size(), row.base64Length);
        EXPECT_EQ(sent->find('\n'), std::string::npos);
        // The emulator's own reading of the form, written apart from the client's.
        EXPECT_EQ(emulator::password::decryptAes(*sent, key(), iv()), std::optional<std::string>(row.text));

        auto back = AES128Encrypt::AES128Decrypt(*sent);
        ASSERT_TRUE(back);
        const size_t fill = 16 - row.text.size() % 16;
        EXPECT_EQ(*back, row.text + std::string(fill, '\0'));
        // The utilities' routine is the same one.
        EXPECT_EQ(ZRUtils::AES128Encrypt(row.text), sent);
        EXPECT_EQ(ZRUtils::AES128Decrypt(*sent), back);
    }
    EXPECT_FALSE(AES128Encrypt::AES128Decrypt("not base64!"));
    EXPECT_FALSE(AES128Encrypt::AES128Decrypt("YWJj")); // three bytes: no whole block
}

TEST_F(AES128EncryptTest, KeyMaterialIsReadAtEachCallCutOrFilledTo16Bytes)
{
    const auto withBundleKeys = AES128Encrypt::AES128Encrypt("secret");

    // A configuration given at start replaces the bundle's values on the next call.
    foundation::Bundle::main().setInfoOverrides({ { "Gkey", "short" }, { "GIv", "iv" } });
    const auto withShortKeys = AES128Encrypt::AES128Encrypt("secret");
    ASSERT_TRUE(withShortKeys);
    EXPECT_NE(withShortKeys, withBundleKeys);
    EXPECT_EQ(emulator::password::decryptAes(*withShortKeys, "short", "iv"), std::optional<std::string>("secret"));

    // Longer values: their first 16 bytes, with a warning that names the key, never its value.
    const std::string longKey = "0123456789ABCDEF-and-more";
    const std::string longIv = "fedcba9876543210-and-more";
    std::optional<std::string> withLongKeys;
    {
        LogCapture log;
        foundation::Bundle::main().setInfoOverrides({ { "Gkey", longKey }, { "GIv", longIv } });
        withLongKeys = AES128Encrypt::AES128Encrypt("secret");
        QNLogWrapper::flush();
        EXPECT_TRUE(log.contains("\"Gkey\" is longer than 16 bytes"));
        EXPECT_TRUE(log.contains("\"GIv\" is longer than 16 bytes"));
        EXPECT_FALSE(log.contains(longKey.substr(0, 16)));
        EXPECT_FALSE(log.contains("secret"));
    }
    foundation::Bundle::main().setInfoOverrides({ { "Gkey", longKey.substr(0, 16) }, { "GIv", longIv.substr(0, 16) } });
    EXPECT_EQ(withLongKeys, AES128Encrypt::AES128Encrypt("secret"));
}

} // namespace
