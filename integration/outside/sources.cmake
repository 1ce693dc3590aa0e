# The outside components' services, compiled into the integration library.
set(INTEGRATION_OUTSIDE_SOURCES
  outside/ChiamataDiretta.cpp
  outside/Strumenti.cpp
  outside/StrumentiScelte.cpp
  outside/Gestionale.cpp
)
