#include "app/settings/AboutFenwaVC.h"

#include "components/Helper.h"

#include <cctype>
#include <sstream>

namespace {

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, '.'))
        parts.push_back(part);
    if (!text.empty() && text.back() == '.')
        parts.emplace_back();
    return parts;
}

// The integer of the part's leading digits; 0 without any.
long long leadingNumber(const std::string& part)
{
    long long value = 0;
    for (char c : part) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        if (value < 100000000000000000LL)
            value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

int AboutFenwaVC::compareVersion(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    if (!a && !b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    const auto left = split(*a);
    const auto right = split(*b);
    const size_t common = std::min(left.size(), right.size());
    for (size_t i = 0; i < common; ++i) {
        const long long l = leadingNumber(left[i]);
        const long long r = leadingNumber(right[i]);
        if (l != r)
            return l > r ? 1 : -1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() > right.size() ? 1 : -1;
}

std::vector<AboutFenwaVC::Row> AboutFenwaVC::rows(const std::string& hideUserLicense, const std::string& serverAddress)
{
    std::vector<Row> rows;
    if (hideUserLicense == "NO")
        rows.push_back(Row::Agreement);
    if (!serverAddress.empty())
        rows.push_back(Row::VersionCheck);
    return rows;
}

std::string AboutFenwaVC::updateMessage(const std::string& version, int64_t publishTimeMillis, const std::string& desc)
{
    const std::string day = Helper::formaterDateByConf2((publishTimeMillis / 1000) * 1000);
    return "【新版本号】 " + version + "\n\n" + "【发布日期】 " + day + "\n\n" + "【版本描述】 " + desc + "\n";
}
