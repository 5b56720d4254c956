# Core sources of app/ (no Qt here).
target_sources(kalmcore PRIVATE
    app/app_files.cpp
    app/identity.cpp
)
