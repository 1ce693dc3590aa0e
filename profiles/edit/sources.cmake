list(APPEND PROFILES_EDIT_SOURCES
  edit/IndiceSpaziale.h
  edit/IndiceSpaziale.cpp
  edit/CatenaProfili.h
  edit/CatenaProfili.cpp
  edit/OrdinaProfili.cpp
  LivelloProfili.cpp
  edit/Incrocio.h
  edit/Incrocio.cpp
  edit/Trim.cpp
  edit/Spigoli.cpp
  edit/AgganciModifica.h
  edit/Trasformazioni.cpp
  edit/OffsetComandi.cpp
  edit/Rilievi.cpp
  edit/Matrice.cpp
)
