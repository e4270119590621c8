#pragma once

// Classifies the running Windows from GetVersionExA into OsKind.
void DetectOsKind();
