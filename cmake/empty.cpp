// Placeholder for a target whose folder has no sources yet.
