// The operator's outside addresses and service phone number: settings of the deployment, kept in
// this one place for the settings sheet, the privacy policy and the terms page.
#pragma once

namespace OperatorContact {

// The operator's customer-service web page, opened by "联系客服".
inline constexpr const char* kContactPageUrl = "https://support.chenglan.example/pinewick/contact";
// The operator's customer-service phone number.
inline constexpr const char* kServicePhone = "400-000-0000";
// The platform's standard end-user licence agreement, linked from the terms page.
inline constexpr const char* kLicencePageUrl = "https://www.apple.com/legal/internet-services/itunes/dev/stdeula/";

} // namespace OperatorContact
