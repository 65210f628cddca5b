#pragma once

bool hasAgreedToPrivacy();

/// Asks for the user's consent over the root screen. Agreeing is remembered; declining ends the program.
void showPrivacyAgreement();
