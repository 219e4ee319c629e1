#pragma once
// Puts every platform service on its SDL back end, for the real program.
// Raises ENoDisplay (platform/sdl/SdlVideoDriver.h) when no display opens.
void UseSdlBackend();
void ShutDownSdlBackend(int status);
