/*
 * Carries the details of one version as plain values behind getters and setters. Creation from a
 * dictionary and access by field name come from the Model base, which asks modelClass() for the
 * field table and writes the members directly, so logic put into a setter would not run there.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <string>

// The newest application version that the server offers.
class AppVersionInfo : public Model<AppVersionInfo> {
public:
    static const ModelClass& modelClass();

    const std::string& packageName() const { return packageName_; }
    void setPackageName(std::string value) { packageName_ = std::move(value); }
    int64_t publishTime() const { return publishTime_; }
    void setPublishTime(int64_t value) { publishTime_ = value; }
    const std::string& downloadUrl() const { return downloadUrl_; }
    void setDownloadUrl(std::string value) { downloadUrl_ = std::move(value); }
    bool urgentUpgrade() const { return urgentUpgrade_; }
    void setUrgentUpgrade(bool value) { urgentUpgrade_ = value; }
    const std::string& desc() const { return desc_; }
    void setDesc(std::string value) { desc_ = std::move(value); }

private:
    std::string packageName_;
    int64_t publishTime_ = 0;
    std::string downloadUrl_;
    // Stays false until a value is written.
    bool urgentUpgrade_ = false;
    std::string desc_;
};
