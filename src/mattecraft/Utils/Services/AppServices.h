#pragma once

/// Brings up all that the screens stand on: the database, the libraries, the login component and the account.
/// It starts the launch's requests and waits for none of them.
void startAppServices();
