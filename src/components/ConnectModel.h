/*
 * Carries the picture, name, number and extra JSON arguments of one call party between the code
 * that fills it and the code that reads it.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <string>

// The other party of a direct call that the dashboard dials.
class ConnectModel : public Model<ConnectModel> {
public:
    static const ModelClass& modelClass();

    const std::string& imageURL() const { return imageURL_; }
    void setImageURL(std::string value) { imageURL_ = std::move(value); }
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const std::string& callNumber() const { return callNumber_; }
    void setCallNumber(std::string value) { callNumber_ = std::move(value); }
    const nlohmann::json& args() const { return args_; }
    void setArgs(nlohmann::json value) { args_ = std::move(value); }

private:
    std::string imageURL_;
    std::string name_;
    std::string callNumber_;
    // JSON null until setArgs is called, so check its type before reading members from it.
    nlohmann::json args_;
};
