export interface CaptureButtonProps {
  label: string;
  listening: boolean;
  onClick: () => void;
}

/** Shows a recorded key; the capture itself belongs to App. */
export function CaptureButton({ label, listening, onClick }: CaptureButtonProps) {
  return (
    <button type="button" class={listening ? 'capture listening' : 'capture'} onClick={onClick}>
      {listening ? 'Press keys...' : label}
    </button>
  );
}
