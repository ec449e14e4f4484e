/*
 * Ties the names used in dictionaries and columns to the members, once, on the first call to
 * modelClass(). The names are plain strings, so renaming a member does not change them.
 */
#include "components/AppVersionInfo.h"

const ModelClass& AppVersionInfo::modelClass()
{
    static const ModelClass cls(ModelDescription("AppVersionInfo").key("appVersionInfoId"),
        {
            field("packageName", &AppVersionInfo::packageName_),
            field("publishTime", &AppVersionInfo::publishTime_),
            field("downloadUrl", &AppVersionInfo::downloadUrl_),
            field("urgentUpgrade", &AppVersionInfo::urgentUpgrade_),
            field("desc", &AppVersionInfo::desc_),
        },
        &make<AppVersionInfo>);
    return cls;
}
