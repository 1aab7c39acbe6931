#pragma once

// Thrown out of the folder search when the window is asked to close while it runs. It is not a
// std::exception, so the per-e-mail guard lets it through to the search run, which releases its
// Outlook objects and then closes the window.
struct BusquedaCancelada {};
